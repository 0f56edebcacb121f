#include "platform/profile.h"

#include "platform/file_io.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushwrite {

namespace {

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadSettingsFile(const std::string& path, std::string& out, int& err)
{
    out.clear();
    const int fd = OpenRegularFile(path, err);
    if (fd < 0) {
        // A pipe or a device put in the file's place (/dev/null, to keep
        // nothing) holds no settings: it counts as missing, and is neither
        // waited on nor read without end. A folder is a failure.
        return err == ENOENT || err == EINVAL ? ReadResult::Missing : ReadResult::Failed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            close(fd);
            return ReadResult::Failed;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return ReadResult::Ok;
}

bool IsPipe(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A pipe in the file's place gets the settings only from a reader that is
// there and reads: the end of the program must not wait for one (ENXIO
// without a reader, ETIMEDOUT when nothing is taken for a few seconds), nor
// end by SIGPIPE when it goes away (EPIPE).
bool WriteToReadPipe(const std::string& path, const std::string& bytes, int& err)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    // SIGPIPE goes to the thread that wrote: held here, and taken back below.
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    std::size_t done = 0;
    err = 0;
    while (done < bytes.size() && err == 0) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd room {fd, POLLOUT, 0};
            const int ready = ::poll(&room, 1, 5000);
            if (ready == 0)
                err = ETIMEDOUT;
            else if (ready < 0 && errno != EINTR)
                err = errno;
        } else if (n < 0 && errno != EINTR) {
            err = errno;
        }
    }
    if (err == EPIPE) {
        const timespec now {};
        (void)::sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(fd);
    return err == 0;
}

bool Fail(std::string* error, const char* what, const std::string& path, int err)
{
    if (error)
        *error = std::string(what) + " settings file \"" + path + "\": " + ErrorText(err) + ".";
    return false;
}

// Held while a run reads, merges and replaces the settings file: two runs
// ending at the same moment would otherwise both start from the old file,
// and the later rename would drop the keys of the earlier one. The lock is
// on the folder, as the file itself is replaced; a lock that cannot be had
// within a few seconds (a folder on a file system without locks, a run that
// hangs) is gone without.
class FolderLock {
public:
    explicit FolderLock(const std::string& file)
    {
        const std::size_t slash = file.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int attempt = 0; fd_ >= 0 && attempt < 300; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
                return;
            ::usleep(10'000);
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

int ParseInt(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            magnitude = limit;  // stays small enough that the next step cannot overflow
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

IniDocument& Profile::Document()
{
    if (!document_) {
        std::string bytes;
        int err = 0;
        if (ReadSettingsFile(path_, bytes, err) != ReadResult::Ok)
            bytes.clear();
        document_ = IniDocument::Parse(bytes);
    }
    return *document_;
}

int Profile::GetProfileInt(std::string_view section, std::string_view key, int defaultValue)
{
    const std::optional<std::string> value = Document().Get(section, key);
    return value ? ParseInt(*value) : defaultValue;
}

std::string Profile::GetProfileString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue)
{
    std::optional<std::string> value = Document().Get(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

bool Profile::WriteProfileInt(std::string_view section, std::string_view key, int value)
{
    return WriteProfileString(section, key, std::to_string(value));
}

bool Profile::WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                                 std::string_view value)
{
    if (!key) {
        Document().RemoveSection(section);
        pending_.push_back({std::string(section), std::nullopt, {}});
        return true;
    }
    if (!Document().Set(section, *key, value))
        return false;
    pending_.push_back({std::string(section), std::string(*key), std::string(value)});
    return true;
}

bool Profile::Flush(std::string* error)
{
    if (pending_.empty())
        return true;

    std::string target;
    int err = 0;
    if (!ResolveLinks(path_, target, err))
        return Fail(error, "Could not resolve", path_, err);

    // Start from the file as it is now, so that another run's keys survive;
    // a file that exists but cannot be read must not be replaced.
    const FolderLock lock(target);
    std::string bytes;
    if (ReadSettingsFile(target, bytes, err) == ReadResult::Failed)
        return Fail(error, "Could not read", target, err);
    IniDocument merged = IniDocument::Parse(bytes);
    for (const Write& w : pending_) {
        if (w.key) {
            // Can only fail on a line another run mangled; the rest still goes.
            (void)merged.Set(w.section, *w.key, w.value);
        } else {
            merged.RemoveSection(w.section);
        }
    }
    const std::string out = merged.Serialize();

    // The file may hold the stored password: readable by its owner only.
    if (!(IsPipe(target) ? WriteToReadPipe(target, out, err) : ReplaceFile(target, out, S_IRUSR | S_IWUSR, err)))
        return Fail(error, "Could not save", target, err);
    document_ = std::move(merged);
    pending_.clear();
    return true;
}

}  // namespace hushwrite
