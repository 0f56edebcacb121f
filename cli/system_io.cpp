#include "cli/cli_app.h"

#include "platform/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace hushwrite::cli {

namespace {

// Asks on the controlling terminal with echo off, as passwd does.
std::optional<std::string> AskPassword()
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    termios saved {};
    const bool haveTermios = ::tcgetattr(tty, &saved) == 0;
    if (haveTermios) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    (void)WriteAll(tty, "Password: ");
    std::string line;
    char c;
    for (;;) {
        const ssize_t n = ::read(tty, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (haveTermios)
        ::tcsetattr(tty, TCSAFLUSH, &saved);
    ::close(tty);
    return line;
}

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

}  // namespace

Io SystemIo()
{
    Io io;
    io.readInput = [](std::string& bytes) { return ReadAll(STDIN_FILENO, bytes); };
    io.writeOutput = [](std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); };
    io.writeError = [](std::string_view text) { (void)WriteAll(STDERR_FILENO, text); };
    io.askPassword = AskPassword;
    io.programFolder = ProgramFolder();
    return io;
}

}  // namespace hushwrite::cli
