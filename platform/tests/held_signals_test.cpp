// A termination signal that comes while a file is being replaced ends the
// process only once the replacement is done: no temporary file stays behind.
// The children run a second thread, as the window has Qt's: a signal sent to
// the process may be handed to any thread.
#include "platform/file_io.h"
#include "platform/held_signals.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace hushwrite {
namespace {

bool IsKilledBy(int status, int signal)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// A thread that does nothing until the process ends.
void StartIdleThread()
{
    std::thread([] {
        for (;;)
            ::pause();
    }).detach();
}

TEST(HeldTerminationSignals, ASignalWaitsForTheHolder)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGTERM, SIG_DFL);
        StartIdleThread();
        {
            const HeldTerminationSignals outer;
            {
                const HeldTerminationSignals inner;
                ::kill(::getpid(), SIGTERM);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                (void)!::write(fds[1], "saved", 5);
            }
            (void)!::write(fds[1], "-inner", 6);  // still held by the outer one
        }
        (void)!::write(fds[1], "-after", 6);
        ::_exit(0);
    }
    ::close(fds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    char said[32];
    const ssize_t n = ::read(fds[0], said, sizeof said);
    ::close(fds[0]);
    EXPECT_EQ(std::string(said, n > 0 ? static_cast<std::size_t>(n) : 0), "saved-inner");
    EXPECT_TRUE(IsKilledBy(status, SIGTERM));
}

// SIGTERM as soon as the temporary file shows: the file is still put in place
// whole, and the temporary one is gone.
TEST(HeldTerminationSignals, ReplacingAFileIsNotCutShort)
{
    test::TempFolder folder;
    const std::string target = folder.File("result.txt");
    const std::string bytes(64 << 20, 'x');  // long enough to be caught in the middle
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGTERM, SIG_DFL);
        StartIdleThread();
        int error = 0;
        (void)ReplaceFile(target, bytes, std::nullopt, error);
        for (;;)
            ::pause();  // a signal that came too late ends the child here
    }
    const auto temporaryFiles = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            count += entry.path().filename().string().rfind(".hushwrite-", 0) == 0;
        return count;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (temporaryFiles() == 0 && std::chrono::steady_clock::now() < deadline) {
    }
    const bool seen = temporaryFiles() > 0;
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(seen) << "the temporary file never showed";
    EXPECT_TRUE(IsKilledBy(status, SIGTERM));
    EXPECT_EQ(temporaryFiles(), 0);
    std::error_code ignored;
    EXPECT_EQ(std::filesystem::file_size(target, ignored), bytes.size());
}

}  // namespace
}  // namespace hushwrite
