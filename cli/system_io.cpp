#include "cli/cli_app.h"

#include "platform/executable_path.h"
#include "platform/file_io.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace hushwrite::cli {

namespace {

// While echo is off, a signal that ends the program (Ctrl-C at the prompt,
// say) must not leave the shell without echo: the handler puts the terminal
// back, then the signal takes its default course.
int g_quietTty = -1;
termios g_savedTermios {};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreEchoAndDie(int signo)
{
    ::tcsetattr(g_quietTty, TCSAFLUSH, &g_savedTermios);
    // SA_RESETHAND put the default action back, SA_NODEFER lets it act now.
    ::raise(signo);
}

// Ctrl-Z at the prompt: the shell gets its terminal back with echo on, and
// when the job is continued (fg) echo goes off again and the prompt comes
// anew, as the line typed so far went with the stop.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
termios g_quietTermios {};

extern "C" void StopWithEchoBack(int signo)
{
    const int savedErrno = errno;
    ::tcsetattr(g_quietTty, TCSAFLUSH, &g_savedTermios);
    struct sigaction stop {};
    struct sigaction mine {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(signo, &stop, &mine);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signo);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signo);  // stops here until continued
    ::sigprocmask(SIG_BLOCK, &only, nullptr);
    ::sigaction(signo, &mine, nullptr);
    ::tcsetattr(g_quietTty, TCSAFLUSH, &g_quietTermios);
    constexpr char kPromptAgain[] = "\nPassword: ";
    (void)!::write(g_quietTty, kPromptAgain, sizeof kPromptAgain - 1);
    errno = savedErrno;
}

class EchoOff {
public:
    explicit EchoOff(int tty)
    {
        if (::tcgetattr(tty, &g_savedTermios) != 0)
            return;
        g_quietTty = tty;
        struct sigaction action {};
        action.sa_handler = RestoreEchoAndDie;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        for (std::size_t k = 0; k < std::size(kEndingSignals); ++k) {
            ::sigaction(kEndingSignals[k], nullptr, &previous_[k]);
            // A signal the caller ignores stays ignored.
            if (previous_[k].sa_handler != SIG_IGN)
                ::sigaction(kEndingSignals[k], &action, nullptr);
        }
        g_quietTermios = g_savedTermios;
        g_quietTermios.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        g_quietTermios.c_lflag |= ECHONL;
        struct sigaction stop {};
        stop.sa_handler = StopWithEchoBack;
        sigemptyset(&stop.sa_mask);
        for (std::size_t k = 0; k < std::size(kStopSignals); ++k) {
            ::sigaction(kStopSignals[k], nullptr, &previousStop_[k]);
            if (previousStop_[k].sa_handler != SIG_IGN)
                ::sigaction(kStopSignals[k], &stop, nullptr);
        }
        ::tcsetattr(tty, TCSAFLUSH, &g_quietTermios);
    }
    ~EchoOff()
    {
        if (g_quietTty < 0)
            return;
        ::tcsetattr(g_quietTty, TCSAFLUSH, &g_savedTermios);
        for (std::size_t k = 0; k < std::size(kEndingSignals); ++k)
            ::sigaction(kEndingSignals[k], &previous_[k], nullptr);
        for (std::size_t k = 0; k < std::size(kStopSignals); ++k)
            ::sigaction(kStopSignals[k], &previousStop_[k], nullptr);
        g_quietTty = -1;
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    struct sigaction previous_[std::size(kEndingSignals)] {};
    struct sigaction previousStop_[std::size(kStopSignals)] {};
};

// Asks on the controlling terminal with echo off, as passwd does.
std::optional<std::string> AskPassword()
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    std::string line;
    {
        const EchoOff quiet(tty);
        (void)WriteAll(tty, "Password: ");
        char c;
        for (;;) {
            const ssize_t n = ::read(tty, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Ctrl-D: the echo of a line end never came.
                (void)WriteAll(tty, "\n");
                break;
            }
            if (c == '\n')
                break;
            line += c;
        }
    }
    ::close(tty);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string ProgramFolder(const char* argv0)
{
    const std::string exe = ExecutablePath(argv0);
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

}  // namespace

Io SystemIo(const char* argv0)
{
    Io io;
    io.readInput = [](std::string& bytes) { return ReadAll(STDIN_FILENO, bytes); };
    io.writeOutput = [](std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); };
    io.writeError = [](std::string_view text) { (void)WriteAll(STDERR_FILENO, text); };
    io.askPassword = AskPassword;
    io.programFolder = ProgramFolder(argv0);
    return io;
}

}  // namespace hushwrite::cli
