// The password prompt on a real (pseudo-)terminal: the child process asks,
// the test types into the terminal's other end or interrupts it.
#include "cli/cli_app.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace hushwrite::cli {
namespace {

class PasswordPromptTest : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "s3cret word";

    // Starts a child whose controlling terminal is a new pseudo-terminal; it
    // asks for the password and exits 0 if it got kPassword, else 1.
    void SetUp() override
    {
        child_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (child_ < 0)
            GTEST_SKIP() << "no pseudo-terminal here: " << std::strerror(errno);
        if (child_ == 0) {
            // No core file from the SIGQUIT case.
            const rlimit noCore {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            const std::optional<std::string> password = SystemIo().askPassword();
            ::_exit(password && *password == kPassword ? 0 : 1);
        }
        // The prompt is written after echo went off.
        while (seen_.find("Password: ") == std::string::npos)
            ASSERT_TRUE(ReadMore()) << "no prompt; the terminal showed: " << seen_;
    }

    void TearDown() override
    {
        if (master_ >= 0)
            ::close(master_);
        if (child_ > 0 && !reaped_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }

    // False at the terminal's end, or after ten seconds without output.
    bool ReadMore()
    {
        pollfd ready {master_, POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0)
            return false;
        char buffer[256];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    bool EchoOn() const
    {
        termios settings {};
        EXPECT_EQ(::tcgetattr(master_, &settings), 0);
        return (settings.c_lflag & ECHO) != 0;
    }

    int Wait()
    {
        int status = 0;
        EXPECT_EQ(::waitpid(child_, &status, 0), child_);
        reaped_ = true;
        // Whatever the terminal still shows, up to the child's end.
        while (ReadMore()) {
        }
        return status;
    }

    // Types kPassword and a line end; the child must take it, and the
    // terminal must not have shown it.
    void TypeThePassword()
    {
        const std::string typed = std::string(kPassword) + "\n";
        ASSERT_EQ(::write(master_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        const int status = Wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(seen_.find(kPassword), std::string::npos) << seen_;
    }

    int master_ = -1;
    pid_t child_ = -1;
    bool reaped_ = false;
    std::string seen_;
};

TEST_F(PasswordPromptTest, TypedLineIsThePasswordAndIsNotEchoed)
{
    EXPECT_FALSE(EchoOn());
    TypeThePassword();
    EXPECT_TRUE(EchoOn());
}

// Ctrl-D at the prompt ends the line on the terminal too, so that what the
// program says next starts on a line of its own.
TEST_F(PasswordPromptTest, EndOfInputEndsTheLine)
{
    ASSERT_EQ(::write(master_, "\x04", 1), 1);
    const int status = Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(seen_.find('\n', seen_.find("Password: ")), std::string::npos) << seen_;
}

// Ctrl-Z and fg at the prompt: echo goes off again and the prompt comes
// anew. (The child leads its own session, so here the stop itself is
// dropped, as for any orphaned job; the way back is the same.)
TEST_F(PasswordPromptTest, StopAndContinueAsksAgainWithoutEcho)
{
    // SIGCONT would drop a stop still pending, so it comes second.
    ASSERT_EQ(::kill(child_, SIGTSTP), 0);
    while (seen_.find("\nPassword: ") == std::string::npos)
        ASSERT_TRUE(ReadMore()) << "no second prompt; the terminal showed: " << seen_;
    ASSERT_EQ(::kill(child_, SIGCONT), 0);
    EXPECT_FALSE(EchoOn());
    TypeThePassword();
}

// A signal at the prompt still ends the program, and the terminal gets its
// echo back.
class PromptSignalTest : public PasswordPromptTest, public ::testing::WithParamInterface<int> {};

TEST_P(PromptSignalTest, RestoresEcho)
{
    ASSERT_FALSE(EchoOn());
    ASSERT_EQ(::kill(child_, GetParam()), 0);
    const int status = Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_TRUE(EchoOn());
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, PromptSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace hushwrite::cli
