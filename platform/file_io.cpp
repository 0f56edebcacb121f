#include "platform/file_io.h"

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
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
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

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    std::string temp = folder + "/.hushwrite-XXXXXX";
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
    // A mode asked for must hold; keeping the old one is only a courtesy.
    if (::fchmod(fd, newMode) != 0 && mode)
        return abandon(errno);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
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

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error)
{
    // Write through a symlink to its target rather than replacing the link.
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(path.c_str(), resolved))
        target = resolved;
    int code = 0;
    return ReplaceFile(target, bytes, std::nullopt, code) || Fail(error, "cannot write", path, code);
}

}  // namespace hushwrite
