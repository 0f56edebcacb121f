#include "platform/file_io.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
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

}  // namespace
}  // namespace hushwrite
