#include "platform/file_io.h"

#include "platform/held_signals.h"
#include "platform/large_buffer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushwrite {

std::string ErrorText(int code)
{
    const char* text = ::strerrordesc_np(code);
    return text ? std::string(text) : "error " + std::to_string(code);
}

namespace {

bool Fail(std::string* error, const std::string& what, const std::string& path, int code)
{
    if (error)
        *error = what + " '" + path + "': " + ErrorText(code);
    return false;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor open for writing that a path such as /proc/self/fd/1 or
// /dev/fd/1 names, or -1.
int NamedDescriptor(const std::string& path)
{
    const std::string prefixes[] = {"/proc/self/fd/", "/proc/thread-self/fd/", "/dev/fd/",
                                    "/proc/" + std::to_string(::getpid()) + "/fd/"};
    for (const std::string& prefix : prefixes) {
        if (path.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = path.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos ||
            (digits.size() > 1 && digits[0] == '0'))
            return -1;
        const int fd = std::stoi(digits);
        const int flags = ::fcntl(fd, F_GETFL);
        return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? fd : -1;
    }
    return -1;
}

// A regular file written where it is keeps its old contents when the new ones
// cannot all be written (a full disk): the room is claimed before anything
// is overwritten, and should writing fail all the same, the old bytes go
// back. Cutting the file first would leave it cut short.
bool OverwriteRegularFile(int fd, std::string_view bytes, int& error)
{
    std::string old;
    if (!ReadAll(fd, old)) {
        error = errno;
        return false;
    }
    if (bytes.size() > old.size()) {
        const int claimed = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        // Some file systems cannot claim room ahead; writing tells.
        if (claimed != 0 && claimed != EOPNOTSUPP && claimed != EINVAL) {
            (void)!::ftruncate(fd, static_cast<off_t>(old.size()));
            error = claimed;
            return false;
        }
    }
    if (::lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, bytes) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        error = errno;
        if (::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old))
            (void)!::ftruncate(fd, static_cast<off_t>(old.size()));
        return false;
    }
    return true;
}

// Writes `bytes` where the file is: a regular file as above, anything else
// (a pipe, a device) as a stream.
bool OverwriteFile(const std::string& path, std::string_view bytes, int& error)
{
    // Only a regular file is opened for reading too (to keep its old bytes).
    // A pipe opened so would let a reader that waits for it in and out again
    // before anything is written, and the writer would then wait for the next.
    struct stat named {};
    int fd = -1;
    if (::stat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode))
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    const bool regular = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular) {
        if (fd >= 0)
            ::close(fd);
        // A file its owner may write but not read is truncated and written.
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) {
        error = errno;
        return false;
    }
    if (!(regular ? OverwriteRegularFile(fd, bytes, error) : WriteAll(fd, bytes))) {
        if (!regular)
            error = errno;
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// The rest of a whole-file read once the file is open; closes `fd` either way.
bool ReadAndClose(int fd, const std::string& path, std::string& bytes, std::string* error)
{
    if (!ReadAll(fd, bytes)) {
        const int code = errno;
        ::close(fd);
        return Fail(error, "cannot read", path, code);
    }
    ::close(fd);
    return true;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::string& bytes)
{
    struct stat info {};
    // A regular file is read into a buffer of its exact size.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    bytes.clear();
    ResizeLarge(bytes, regular ? static_cast<std::size_t>(info.st_size) + 1 : 65536);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            ResizeLarge(bytes, bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, "cannot open", path, errno);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Fail(error, "cannot read", path, EISDIR);
    }
    return ReadAndClose(fd, path, bytes, error);
}

int OpenRegularFile(const std::string& path, int& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadRegularFile(const std::string& path, std::string& bytes, std::string* error)
{
    int code = 0;
    const int fd = OpenRegularFile(path, code);
    if (fd < 0)
        return Fail(error, "cannot open", path, code);
    return ReadAndClose(fd, path, bytes, error);
}

bool ReplaceFile(const std::string& target, std::string_view bytes, std::optional<mode_t> mode, int& error)
{
    // Only a regular file can be replaced by a renamed one: a device or a
    // pipe (-o /dev/stdout, a FIFO) is written where it is.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return OverwriteFile(target, bytes, error);
    // A file the user may not write stays as it is, although the folder
    // would let a renamed file replace it.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        error = errno;
        return false;
    }

    const std::string folder = FolderOf(target);
    std::string temp = folder + "/.hushwrite-XXXXXX";
    const HeldTerminationSignals held;  // while the temporary file exists
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = errno;
        // A file the user may write in a folder where they may not create
        // one can only be written where it is.
        if (!exists || (error != EACCES && error != EPERM))
            return false;
        if (mode)
            (void)::chmod(target.c_str(), *mode);
        return OverwriteFile(target, bytes, error);
    }
    // A replaced file keeps its permissions unless told otherwise; a new one
    // gets the usual ones.
    mode_t newMode = 0;
    if (mode) {
        newMode = *mode;
    } else if (exists) {
        newMode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        newMode = 0666 & ~mask;
    }
    const auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temp.c_str());
        error = code;
        return false;
    };
    // The temporary file is its owner's only until it is complete. A mode
    // asked for must hold; keeping the old one is only a courtesy.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        return abandon(errno);
    if (::fchmod(fd, newMode) != 0 && mode)
        return abandon(errno);
    if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        return false;
    }
    // Best effort: the new name is in place; syncing the folder only hardens it.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        (void)::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool ResolveLinks(const std::string& path, std::string& resolved, int& error, int* descriptor)
{
    resolved = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (descriptor && (*descriptor = NamedDescriptor(resolved)) >= 0)
            return true;
        struct stat info {};
        if (::lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(resolved.c_str(), link.data(), link.size());
        if (n < 0) {
            error = errno;
            return false;
        }
        if (static_cast<std::size_t>(n) >= link.size()) {
            error = ENAMETOOLONG;
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        resolved = link.front() == '/' ? link : FolderOf(resolved) + "/" + link;
    }
    error = ELOOP;
    return false;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error, OpenDescriptors descriptors)
{
    // Through a symlink to its target rather than replacing the link; to an
    // open descriptor (-o /dev/stdout) as it stands, after what was written
    // to it before, rather than replacing the file it is open on.
    std::string target;
    int descriptor = -1;
    int code = 0;
    if (!ResolveLinks(path, target, code, descriptors == OpenDescriptors::WrittenTo ? &descriptor : nullptr))
        return Fail(error, "cannot write", path, code);
    if (descriptor >= 0)
        return WriteAll(descriptor, bytes) || Fail(error, "cannot write", path, errno);
    return ReplaceFile(target, bytes, std::nullopt, code) || Fail(error, "cannot write", path, code);
}

}  // namespace hushwrite
