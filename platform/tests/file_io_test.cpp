#include "platform/file_io.h"
#include "tests/as_ordinary_user.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushwrite {
namespace {

mode_t TypeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & S_IFMT;
}

// "-o /dev/stdout" or a named pipe: the pipe must get the bytes and stay a
// pipe, not be replaced by a regular file that nobody reads.
TEST(WriteWholeFile, PipeIsWrittenInPlace)
{
    test::TempFolder folder;
    const std::string fifo = folder.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Our own end, opened first, keeps the writer from waiting for a reader.
    const int ours = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(ours, 0);
    std::string error;
    EXPECT_TRUE(WriteWholeFile(fifo, "through the pipe\r\n", &error)) << error;
    char got[64];
    const ssize_t n = ::read(ours, got, sizeof got);
    ::close(ours);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe\r\n");
    EXPECT_EQ(TypeOf(fifo), static_cast<mode_t>(S_IFIFO));
}

// A reader already waiting on the pipe gets the bytes: the pipe is opened
// once, for writing, so the reader is not let in and out before them.
TEST(WriteWholeFile, ReaderWaitingOnAPipeGetsTheBytes)
{
    test::TempFolder folder;
    const std::string fifo = folder.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)ReadAll(fd, got);
            ::close(fd);
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the reader waits in open()
    alarm(20);  // a writer left waiting for a second reader would hang the test
    std::string error;
    EXPECT_TRUE(WriteWholeFile(fifo, "for the waiting reader\n", &error)) << error;
    reader.join();
    alarm(0);
    EXPECT_EQ(got, "for the waiting reader\n");
}

// /dev/stdout, /dev/fd/N and /proc/self/fd/N name descriptors already open:
// the bytes go after what was written to them, in the same file, which is
// neither replaced nor cut. A link whose file does not exist yet makes it.
TEST(WriteWholeFile, DescriptorPathsAreWrittenWhereTheyStand)
{
    test::TempFolder folder;
    const std::string log = folder.File("log.txt");
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteAll(fd, "header\n"));
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    std::string error;
    for (const std::string& path : {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)})
        EXPECT_TRUE(WriteWholeFile(path, path + "\n", &error, OpenDescriptors::WrittenTo)) << error;
    ASSERT_TRUE(WriteAll(fd, "footer\n"));
    ::close(fd);
    EXPECT_EQ(folder.Read("log.txt"),
              "header\n/dev/fd/" + std::to_string(fd) + "\n/proc/self/fd/" + std::to_string(fd) + "\nfooter\n");
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // A descriptor not open for writing is a path like any other: reading
    // from a file (-o /dev/stdin < file) replaces that file, as before.
    const std::string input = folder.File("input.txt");
    folder.Write("input.txt", "old");
    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    EXPECT_TRUE(WriteWholeFile("/dev/fd/" + std::to_string(in), "new", &error, OpenDescriptors::WrittenTo)) << error;
    ::close(in);
    EXPECT_EQ(folder.Read("input.txt"), "new");
    // Without WrittenTo (a name typed in the window), the descriptor's file is
    // replaced like that of any other link.
    const int again = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(WriteWholeFile("/proc/self/fd/" + std::to_string(again), "replaced", &error)) << error;
    ::close(again);
    EXPECT_EQ(folder.Read("log.txt"), "replaced");

    const std::string link = folder.File("link.txt");
    std::filesystem::create_symlink("made.txt", link);
    EXPECT_TRUE(WriteWholeFile(link, "made", &error)) << error;
    EXPECT_EQ(TypeOf(link), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(folder.Read("made.txt"), "made");
}

// What the user names in the window must be a regular file: opening a pipe
// without a writer must not wait for one, and a device is never read.
TEST(OpenRegularFile, OnlyRegularFilesOpenAndNothingWaits)
{
    test::TempFolder folder;
    folder.Write("file.txt", "text");
    ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        int error;  // 0: opens
    } cases[] = {
        {folder.File("file.txt"), 0},
        {folder.File("fifo"), EINVAL},
        {"/dev/zero", EINVAL},
        {folder.path(), EISDIR},
        {folder.File("missing"), ENOENT},
    };
    for (const auto& c : cases) {
        int error = 0;
        const int fd = OpenRegularFile(c.path, error);
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(fd >= 0, c.error == 0) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    std::string bytes, error;
    EXPECT_TRUE(ReadRegularFile(folder.File("file.txt"), bytes, &error)) << error;
    EXPECT_EQ(bytes, "text");
    EXPECT_FALSE(ReadRegularFile(folder.File("fifo"), bytes, &error));
    EXPECT_EQ(error, "cannot open '" + folder.File("fifo") + "': Invalid argument");
}

TEST(WriteWholeFile, RegularFileIsReplacedAndFolderRefused)
{
    test::TempFolder folder;
    const std::string file = folder.File("out.txt");
    folder.Write("out.txt", "old and longer contents");
    std::string error;
    ASSERT_TRUE(WriteWholeFile(file, "new", &error)) << error;
    EXPECT_EQ(folder.Read("out.txt"), "new");
    EXPECT_EQ(TypeOf(file), static_cast<mode_t>(S_IFREG));

    EXPECT_FALSE(WriteWholeFile(folder.path(), "x", &error));
    EXPECT_EQ(error, "cannot write '" + folder.path() + "': Is a directory");
    EXPECT_EQ(TypeOf(folder.path()), static_cast<mode_t>(S_IFDIR));
}

// The file's own permission decides, as if it were written where it is: a
// read-only file is not replaced through a writable folder, and a writable
// file in a read-only folder is still written.
TEST(WriteWholeFile, FilePermissionDecides)
{
    for (const test::PermissionCase& c : test::kPermissionCases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
        folder.Write("patterns.ptf", "old");
        const std::string file = folder.File("patterns.ptf");
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), c.folderMode), 0);

        const auto written = test::AsOrdinaryUser([&] { return WriteWholeFile(file, "new", nullptr); });
        ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
        ASSERT_TRUE(written.has_value()) << "could not drop root's rights";
        EXPECT_EQ(*written, c.written);
        EXPECT_EQ(folder.Read("patterns.ptf"), c.written ? "new" : "old");
        EXPECT_EQ(TypeOf(file), static_cast<mode_t>(S_IFREG));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "a temporary file was left";
    }
}

// A writable file in a folder where no temporary file can be made is written
// in place. When the disk fills on the way (here a limit on the file size),
// the old contents stay whole; cutting the file first lost its end.
TEST(WriteWholeFile, InPlaceWriteThatRunsOutOfRoomKeepsTheOldFile)
{
    test::TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const std::string old(100, 'o');
    folder.Write("hushwrite.ini", old);
    const std::string file = folder.File("hushwrite.ini");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);

    const auto written = test::AsOrdinaryUser([&] {
        rlimit before {};
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        small.rlim_cur = 150;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        const bool result = WriteWholeFile(file, std::string(400, 'n'), nullptr);
        std::signal(SIGXFSZ, previous);
        ::setrlimit(RLIMIT_FSIZE, &before);
        return result;
    });
    ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
    ASSERT_TRUE(written.has_value()) << "could not drop root's rights";
    EXPECT_FALSE(*written);
    EXPECT_EQ(folder.Read("hushwrite.ini"), old);

    // With room, the same write goes through, shorter or longer.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    const auto shorter = test::AsOrdinaryUser([&] { return WriteWholeFile(file, "short", nullptr); });
    const auto longer = test::AsOrdinaryUser([&] { return WriteWholeFile(file, std::string(300, 'l'), nullptr); });
    ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
    EXPECT_TRUE(shorter.value_or(false));
    EXPECT_TRUE(longer.value_or(false));
    EXPECT_EQ(folder.Read("hushwrite.ini"), std::string(300, 'l'));
}

}  // namespace
}  // namespace hushwrite
