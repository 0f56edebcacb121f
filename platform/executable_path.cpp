#include "platform/executable_path.h"

#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace hushwrite {

namespace {

// The link's target, however long; empty when it cannot be read.
std::string ReadLink(const std::string& link)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
        if (n <= 0)
            return std::string();
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

std::string RealPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindExecutable(const std::string& selfLink, const char* argv0, const char* searchPath)
{
    if (std::string path = ReadLink(selfLink); !path.empty())
        return path;
    const std::string name = argv0 ? argv0 : "";
    if (name.empty())
        return name;
    // A name with a slash was started as it stands; a bare one through the
    // search path, as the shell looks it up (an empty entry is the current
    // folder).
    if (name.find('/') != std::string::npos) {
        const std::string path = RealPath(name);
        return path.empty() ? name : path;
    }
    const std::string folders = searchPath ? searchPath : "";
    for (std::size_t begin = 0; searchPath && begin <= folders.size();) {
        std::size_t end = folders.find(':', begin);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
        if (const std::string candidate = folder + "/" + name; IsExecutableFile(candidate)) {
            const std::string path = RealPath(candidate);
            return path.empty() ? candidate : path;
        }
        begin = end + 1;
    }
    return name;
}

std::string ExecutablePath(const char* argv0)
{
    return FindExecutable("/proc/self/exe", argv0, std::getenv("PATH"));
}

}  // namespace hushwrite
