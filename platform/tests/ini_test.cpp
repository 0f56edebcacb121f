/*
 * Tests how IniDocument parses and reprints settings text, and how Profile reads, changes and
 * saves a settings file. IniDocument::Parse turns text into lines, and Serialize prints them back
 * with CRLF line ends; Get finds a value by section and key, ignoring case. Profile holds its
 * writes in memory, and Get sees them at once. Flush then replays those writes in order onto the
 * file as it is on disk at that moment, and another run may have changed it since. The IniFiles
 * fixture gives each test its own new folder; the disk tests use size limits, permissions, pipes
 * and links to make saves fail.
 */
#include "platform/file_io.h"
#include "platform/ini_document.h"
#include "platform/profile.h"
#include "tests/as_ordinary_user.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hushwrite {
namespace {

namespace fs = std::filesystem;

// Opens the file in binary mode with truncation, so the given bytes, whatever their line ends,
// become the whole file. The ASSERT_TRUE ends only this helper, not the test that called it.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// A missing or unreadable file gives an empty string here, not an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns only the names of the folder's entries, sorted. The disk tests compare it with the
// expected set to show that no temporary file was left behind.
std::set<std::string> Entries(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Each test gets a fresh folder from mkdtemp, and TearDown removes it with its errors ignored.
// Tests that chmod the folder set it back to 0700 first, because remove_all cannot empty a
// read-only folder.
class IniFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in the buffer itself, which is why the pattern is a
        // mutable std::string.
        std::string pattern = (fs::temp_directory_path() / "hushwrite-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
        // Only the path is set here; each test decides whether the file exists and what it holds.
        settings_ = dir_ + "/settings.ini";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string dir_;
    std::string settings_;
};

// ---------------------------------------------------------------- reading

TEST(IniDocument, LinesGoBackAsTheyCameWithCrLf)
{
    // Each input must come back byte for byte, except that every line end becomes CRLF and a last
    // line without one gets one. Bytes above 0x7F and blanks around brackets are kept.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\n", "a\r\n"},
        {"a\r\n\nb", "a\r\n\r\nb\r\n"},
        {"a\rb\r\r\n", "a\rb\r\r\n"},  // only the CR right before LF belongs to the line end
        {"  [ X ] tail \n\x83\x5c=\x83\x5c\n", "  [ X ] tail \r\n\x83\x5c=\x83\x5c\r\n"},
    };
    // Serialize of a fresh Parse, with no edits, should reproduce the input this way.
    for (const auto& c : cases)
        EXPECT_EQ(IniDocument::Parse(c.in).Serialize(), c.out) << c.in;
}

TEST(IniDocument, GetReadsHandWrittenFile)
{
    // Mixes LF and CRLF, comments, a line with no '=', quoted values, repeated keys and sections,
    // and a last line with no line end.
    const IniDocument doc = IniDocument::Parse(
        "top=before any section\n"
        "[General]\r\n"
        "Name=plain\r\n"
        "  sPaced Key\t =  \t value with  inner  blanks \t\r\n"
        "; commented=out\n"
        "   ;indented=out\n"
        "no equals sign\n"
        "dq=\"  quoted  \"\n"
        "sq= 'x' \n"
        "mixed='x\"\n"
        "lone=\"\n"
        "pair=\"\"\n"
        "empty=\n"
        "eqs=a=b=c\n"
        "name=second\n"
        "[ Other Section ]\n"
        "k=other\n"
        "[general]\n"
        "late=ignored\n"
        "[\x83\x41]\n"
        "k=kana\n"
        "[\x83\x5d]\n"
        "k=trail byte\n"
        "[Last]\n"
        "end=no line end");
    // A nullopt expectation means Get must report that no such key exists.
    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"general", "NAME", "plain"},  // the first of repeated keys
        {" General\t", " name ", "plain"},
        {"GENERAL", "spaced key", "value with  inner  blanks"},
        {"General", "commented", std::nullopt},
        {"General", ";indented", std::nullopt},
        {"General", "no equals sign", std::nullopt},
        {"General", "dq", "  quoted  "},
        {"General", "sq", "x"},
        {"General", "mixed", "'x\""},
        {"General", "lone", "\""},
        {"General", "pair", ""},
        {"General", "empty", ""},
        {"General", "eqs", "a=b=c"},
        {"General", "late", std::nullopt},  // only the first [General] counts
        {"", "top", std::nullopt},
        {"other section", "k", "other"},
        {"\x83\x41", "k", "kana"},
        {"\x83\x61", "k", std::nullopt},  // second bytes are not letters to fold
        {"\x83\x5d", "k", "trail byte"},  // ']' as a second byte does not close the name
        {"Last", "end", "no line end"},
        {"Missing", "k", std::nullopt},
    };
    // For example, "dq" gives the text inside a matching pair of quotes with its blanks kept.
    // "mixed" keeps 'x" whole because its two quotes differ.
    for (const auto& c : cases)
        EXPECT_EQ(doc.Get(c.section, c.key), c.expected) << "[" << c.section << "] " << c.key;
}

// The value is read as an optional single sign followed by decimal digits, and reading stops at
// the first other character. The result is clamped to the int range, and an absent key gives the
// default.
TEST_F(IniFiles, GetProfileIntReadsLeadingNumberAndClamps)
{
    WriteBytes(settings_,
               "[N]\n"
               "neg=-12\n"
               "plus=+7\n"
               "trail=12abc\n"
               "alpha=abc\n"
               "empty=\n"
               "blanks=  42  \n"
               "quoted=\"5\"\n"
               "sign=-\n"
               "signs=+-3\n"
               "hex=0x10\n"
               "max=2147483647\n"
               "over=2147483648\n"
               "min=-2147483648\n"
               "under=-2147483649\n"
               "huge=99999999999999999999999999\n"
               "tiny=-99999999999999999999999999\n");
    // Traces: "12abc" gives 12, "+-3" gives 0 because a second sign ends the number, "0x10" gives
    // 0 because the x ends it, and "2147483648" gives INT_MAX. "\"5\"" gives 5 because the quotes
    // are removed before the number is read.
    Profile profile(settings_);
    const struct {
        const char* key;
        int expected;
    } cases[] = {
        {"neg", -12},       {"plus", 7},          {"trail", 12},        {"alpha", 0},
        {"empty", 0},       {"blanks", 42},       {"quoted", 5},        {"sign", 0},
        {"signs", 0},       {"hex", 0},           {"max", INT_MAX},     {"over", INT_MAX},
        {"min", INT_MIN},   {"under", INT_MIN},   {"huge", INT_MAX},    {"tiny", INT_MIN},
        {"missing", -99},
    };
    // The section is asked for as "n" while the file says [N], so this also checks that section
    // names are matched without case.
    for (const auto& c : cases)
        EXPECT_EQ(profile.GetProfileInt("n", c.key, -99), c.expected) << c.key;
    EXPECT_EQ(profile.GetProfileString("N", "missing", "fallback"), "fallback");

    // A file that does not exist gives the default for every lookup, both numbers and strings.
    Profile absent(dir_ + "/absent.ini");
    EXPECT_EQ(absent.GetProfileInt("N", "neg", 3), 3);
    EXPECT_EQ(absent.GetProfileString("N", "neg", "d"), "d");
}

// ---------------------------------------------------------------- writing

struct Op {
    // When the key is nullopt, the whole section is removed and value is not used.
    const char* section;
    std::optional<const char*> key;  // nullopt removes the section
    const char* value;
};

TEST_F(IniFiles, WriterProducesExactBytes)
{
    // Each case starts from the file bytes in before, applies ops in order, flushes, and compares
    // the exact bytes. Traces: "  LEFT = 5 " becomes "  LEFT =7", so the key's own spelling and
    // the text before '=' stay. A new key goes after the section's last key line, not after blank
    // lines or comments that come before the next section. A removed section that is written again
    // goes to the end.
    const struct {
        const char* name;
        std::optional<std::string> before;  // nullopt: no file yet
        std::vector<Op> ops;
        std::string after;
    } cases[] = {
        {"new file", std::nullopt,
         {{"Window", "Left", "-12"}, {"Window", "Top", "30"}, {"Font", "Size", "9"}},
         "[Window]\r\nLeft=-12\r\nTop=30\r\n[Font]\r\nSize=9\r\n"},
        {"replace in place", "; head\n[Window]\n  LEFT = 5 \nTop=30\n",
         {{"window", "left", "7"}},
         "; head\r\n[Window]\r\n  LEFT =7\r\nTop=30\r\n"},
        {"first of repeated keys and sections", "[A]\nk=1\nk=2\n[B]\n[a]\nk=3\n",
         {{"A", "K", "9"}, {"a", "new", "n"}},
         "[A]\r\nk=9\r\nk=2\r\nnew=n\r\n[B]\r\n[a]\r\nk=3\r\n"},
        {"new key after last key line", "[A]\nk1=1\nno value here\nk2=2\n\n; about B\n[B]\nx=1\n",
         {{"A", "k3", "3"}},
         "[A]\r\nk1=1\r\nno value here\r\nk2=2\r\nk3=3\r\n\r\n; about B\r\n[B]\r\nx=1\r\n"},
        {"new keys one after another, then again", "[A]\nk1=1\n\n; about B\n[B]\n",
         {{"A", "k2", "2"}, {"A", "k3", "3"}, {"a", "K2", "22"}, {"b", "x", "1"}, {"A", "k1", "11"}, {"C", "c", "3"},
          {"A", "k4", "4"}, {"c", "C", "33"}},
         "[A]\r\nk1=11\r\nk2=22\r\nk3=3\r\nk4=4\r\n\r\n; about B\r\n[B]\r\nx=1\r\n[C]\r\nc=33\r\n"},
        {"new key in section without keys", "[A]\n; only a comment\n\n[B]\n",
         {{"A", "k", "v"}},
         "[A]\r\nk=v\r\n; only a comment\r\n\r\n[B]\r\n"},
        {"new section at end", "pre\x83\x5c\n[A]\nk=1\n\n",
         {{"B", "x", "y"}},
         "pre\x83\x5c\r\n[A]\r\nk=1\r\n\r\n[B]\r\nx=y\r\n"},
        {"new section after last line without line end", "[A]\nk=1",
         {{"B", "x", "y"}},
         "[A]\r\nk=1\r\n[B]\r\nx=y\r\n"},
        {"remove section, every copy of it", "[B]\nb=0\n[A]\na=1\n; note\n[b]\nb=2\n\n[C]\nc=3\n",
         {{"b", std::nullopt, ""}},
         "[A]\r\na=1\r\n; note\r\n[C]\r\nc=3\r\n"},
        {"remove then write again", "[A]\nold=1\n[Z]\n",
         {{"A", std::nullopt, ""}, {"A", "new", "2"}},
         "[Z]\r\n[A]\r\nnew=2\r\n"},
        {"quoted only when needed", std::nullopt,
         {{"Q", "pad", " x "}, {"Q", "dq", "\"y\""}, {"Q", "lone", "'"}, {"Q", "empty", ""}},
         "[Q]\r\npad=\" x \"\r\ndq=\"\"y\"\"\r\nlone='\r\nempty=\r\n"},
    };
    // The file is removed first so that a case with no before bytes really starts without a file.
    // fs::remove does not fail when the file is absent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(settings_);
        if (c.before)
            WriteBytes(settings_, *c.before);
        Profile profile(settings_);
        for (const Op& op : c.ops) {
            // Turns the table's optional const char* into the optional string_view that
            // WriteProfileString takes.
            const std::optional<std::string_view> key =
                op.key ? std::optional<std::string_view>(*op.key) : std::nullopt;
            EXPECT_TRUE(profile.WriteProfileString(op.section, key, op.value));
        }
        std::string error;
        ASSERT_TRUE(profile.Flush(&error)) << error;
        EXPECT_EQ(ReadBytes(settings_), c.after);
    }
}

// Values that would read back wrongly if written bare must survive a write and a read: blanks at
// either end, quotes, '=', ';', '[', an embedded NUL and a 10000-byte value.
TEST_F(IniFiles, EveryValueWithoutLineBreaksReadsBackAsWritten)
{
    const std::string values[] = {
        "",
        " ",
        "\t",
        " lead",
        "trail\t",
        "  both  ",
        "\"quoted\"",
        "'single'",
        "\"",
        "'",
        "\"\"",
        "\"mixed'",
        "\" padded quote \"",
        " \"x\" ",
        "a=b",
        ";not a comment",
        "[not a section]",
        "\x83\x5c",
        "\x83\x5c\x83\x5d]",
        std::string("nul\0byte", 8),
        std::string(10000, 'x') + " ",
        "-12",
    };
    Profile writer(settings_);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const std::string key = "k" + std::to_string(i);
        ASSERT_TRUE(writer.WriteProfileString("Values", key, values[i])) << i;
        // The value is read back before any Flush, so this checks the write held in memory.
        EXPECT_EQ(writer.GetProfileString("Values", key, "default"), values[i]) << i;
    }
    ASSERT_TRUE(writer.WriteProfileInt("Values", "int", INT_MIN));
    ASSERT_TRUE(writer.Flush(nullptr));

    // A second Profile reads only what Flush put on disk, and it asks with different case for both
    // section and key.
    Profile reader(settings_);
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(reader.GetProfileString("values", "K" + std::to_string(i), "default"), values[i]) << i;
    EXPECT_EQ(reader.GetProfileInt("Values", "int", 0), INT_MIN);
}

// Each case would change how the file parses. A line break splits the line. A key "a=b" with value
// "v" would read back as key "a" with value "b=v". A ']' in a section name ends that name early.
TEST_F(IniFiles, WritesTheFileCannotCarryAreRefused)
{
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "k", "two\nlines"},
        {"S", "k", "cr\r"},
        {"S\n", "k", "v"},
        {"S", "k\r", "v"},
        {"S", "a=b", "v"},    // would read as key "a"
        {"S", ";k", "v"},     // would read as a comment
        {"S", "[k]", "v"},    // would read as a section
        {"S", "[k", "v]"},    // would read as a section
        {"x]y", "k", "v"},    // the name would end at the first ']'
        {"\x83", "k", "v"},   // a cut double-byte character swallows the ']'
    };
    Profile profile(settings_);
    for (const auto& c : cases) {
        EXPECT_FALSE(profile.WriteProfileString(c.section, c.key, c.value)) << c.section << " " << c.key;
        // A refused write leaves nothing behind that a read could find.
        EXPECT_EQ(profile.GetProfileString(c.section, c.key, "unset"), "unset");
    }
    // Refused writes are not remembered: there is nothing to flush.
    ASSERT_TRUE(profile.Flush(nullptr));
    // The file is never created, because Flush had no pending write to apply.
    EXPECT_FALSE(fs::exists(settings_));

    // A refused new value leaves an existing one alone.
    ASSERT_TRUE(profile.WriteProfileString("S", "k", "kept"));
    // The refused value does not replace the one written just before it.
    EXPECT_FALSE(profile.WriteProfileString("S", "k", "a\nb"));
    EXPECT_EQ(profile.GetProfileString("S", "k"), "kept");
}

// ------------------------------------------------------------ the disk

TEST_F(IniFiles, FlushKeepsAnotherRunsKeysAndReplaysInOrder)
{
    // Trace: mine loads the file before theirs saves, then theirs adds A/theirs=2, B/theirs and
    // Q/z. Mine's Flush replays its own writes on that newer file, in order. mine=1 replaces 0.
    // Removing B drops theirs' B line as well, and kept=y then starts a new [B] after [Q].
    WriteBytes(settings_, "[A]\r\nmine=0\r\ntheirs=0\r\n; keep me\r\n");
    Profile mine(settings_);
    ASSERT_EQ(mine.GetProfileInt("A", "theirs", -1), 0);  // loads the file now
    ASSERT_TRUE(mine.WriteProfileInt("A", "mine", 1));
    ASSERT_TRUE(mine.WriteProfileString("B", "dropped", "x"));
    ASSERT_TRUE(mine.WriteProfileString("B", std::nullopt, ""));
    ASSERT_TRUE(mine.WriteProfileString("B", "kept", "y"));

    Profile theirs(settings_);
    ASSERT_TRUE(theirs.WriteProfileInt("A", "theirs", 2));
    ASSERT_TRUE(theirs.WriteProfileString("B", "theirs", "gone"));
    ASSERT_TRUE(theirs.WriteProfileString("Q", "z", "1"));
    ASSERT_TRUE(theirs.Flush(nullptr));

    std::string error;
    ASSERT_TRUE(mine.Flush(&error)) << error;
    EXPECT_EQ(ReadBytes(settings_), "[A]\r\nmine=1\r\ntheirs=2\r\n; keep me\r\n[Q]\r\nz=1\r\n[B]\r\nkept=y\r\n");
    // After a Flush, reads come from the file as it was just written, which includes the other
    // run's value.
    EXPECT_EQ(mine.GetProfileInt("A", "theirs", -1), 2);  // the flushed file is what it now reads

    // Nothing left to write: the file is not touched again.
    WriteBytes(settings_, "changed");
    ASSERT_TRUE(mine.Flush(nullptr));
    EXPECT_EQ(ReadBytes(settings_), "changed");
}

// Two runs ending at the same moment: the one that saves second starts from
// the file the first has written, not from the file both found.
TEST_F(IniFiles, FlushWaitsForAnotherRunsSave)
{
    // Here the other run's save is imitated by an exclusive flock on the settings folder. The
    // expected bytes hold only if Flush waits on that lock and reads the file only after the lock
    // is released.
    WriteBytes(settings_, "[A]\r\nold=0\r\n");
    Profile mine(settings_);
    ASSERT_TRUE(mine.WriteProfileInt("A", "mine", 1));

    // The other run holds the lock while it reads and replaces the file.
    const std::string folder = settings_.substr(0, settings_.rfind('/'));
    const int theirLock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(theirLock, 0);
    ASSERT_EQ(::flock(theirLock, LOCK_EX), 0);
    std::thread theirs([&] {
        // The delay lets the main thread reach Flush and block before the replacement happens.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        int err = 0;
        EXPECT_TRUE(ReplaceFile(settings_, "[A]\r\nold=0\r\ntheirs=2\r\n", 0600, err)) << err;
        ::close(theirLock);
    });
    std::string error;
    const bool flushed = mine.Flush(&error);
    theirs.join();
    ASSERT_TRUE(flushed) << error;
    // mine=1 follows theirs=2, which shows that Flush started from the file the other run wrote.
    EXPECT_EQ(ReadBytes(settings_), "[A]\r\nold=0\r\ntheirs=2\r\nmine=1\r\n");
}

TEST_F(IniFiles, FailedFlushLeavesTheFileAndKeepsTheWrites)
{
    // The folder does not exist: no temporary file can be made.
    const std::string sub = dir_ + "/later";
    // The parent folder "later" does not exist yet, so the save cannot create a file there.
    Profile profile(sub + "/settings.ini");
    ASSERT_TRUE(profile.WriteProfileString("S", "k", "v"));
    std::string error;
    EXPECT_FALSE(profile.Flush(&error));
    // The error text must name both the settings path and the system's message for ENOENT.
    EXPECT_NE(error.find(sub + "/settings.ini"), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(ENOENT)), std::string::npos) << error;
    // The pending write is kept after a failure, so a second Flush tries again and fails again.
    EXPECT_FALSE(profile.Flush(nullptr));

    // Once the folder exists, the same Profile saves the write it kept.
    ASSERT_TRUE(fs::create_directory(sub));
    ASSERT_TRUE(profile.Flush(&error)) << error;
    EXPECT_EQ(ReadBytes(sub + "/settings.ini"), "[S]\r\nk=v\r\n");

    // A folder stands where the file should be.
    ASSERT_TRUE(fs::create_directory(settings_));
    WriteBytes(settings_ + "/inside", "untouched");
    // A directory stands at the settings path; the failed save must leave it and its contents as
    // they were.
    Profile blocked(settings_);
    ASSERT_TRUE(blocked.WriteProfileString("S", "k", "v"));
    EXPECT_FALSE(blocked.Flush(&error));
    EXPECT_NE(error.find(settings_), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(settings_));
    EXPECT_EQ(ReadBytes(settings_ + "/inside"), "untouched");
    // Only the two entries the test made remain, so no temporary file was left.
    EXPECT_EQ(Entries(dir_), (std::set<std::string>{"later", "settings.ini"}));
}

TEST_F(IniFiles, FlushThatRunsOutOfSpaceRemovesItsTemporaryFile)
{
    const std::string old = "[S]\r\nk=old\r\n";
    WriteBytes(settings_, old);
    Profile profile(settings_);
    // The 8192-byte value is larger than the 1024-byte size limit set below.
    ASSERT_TRUE(profile.WriteProfileString("S", "k", std::string(8192, 'v')));

    // A file size limit makes the write fail as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool flushed = profile.Flush(&error);
    // The limit and the handler are restored straight after Flush, before any check can leave the
    // test early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(flushed);
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(settings_), old);
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"settings.ini"});

    ASSERT_TRUE(profile.Flush(&error)) << error;  // the write was kept for a retry
    EXPECT_EQ(profile.GetProfileString("S", "k").size(), 8192u);
    EXPECT_EQ(Profile(settings_).GetProfileString("S", "k").size(), 8192u);
}

// A settings file the user has made read-only keeps its contents, even in a
// folder that would let a renamed file replace it; a writable one in a
// read-only folder is still saved.
TEST_F(IniFiles, FlushFollowsTheFilesOwnPermission)
{
    // Each case sets a file mode and a folder mode, and says whether an ordinary user's save must
    // succeed.
    for (const test::PermissionCase& c : test::kPermissionCases) {
        SCOPED_TRACE(c.name);
        const std::string old = "[S]\r\nk=old\r\n";
        WriteBytes(settings_, old);
        ASSERT_EQ(chmod(settings_.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(dir_.c_str(), c.folderMode), 0);

        // AsOrdinaryUser gives nullopt when the rights could not be dropped; otherwise it gives
        // the lambda's result.
        const auto saved = test::AsOrdinaryUser([&] {
            Profile profile(settings_);
            return profile.WriteProfileString("S", "k", "new") && profile.Flush(nullptr);
        });
        // The folder is made writable again before the ASSERT, so a failure still leaves a folder
        // that TearDown can remove.
        ASSERT_EQ(chmod(dir_.c_str(), 0700), 0);
        ASSERT_TRUE(saved.has_value()) << "could not drop root's rights";
        EXPECT_EQ(*saved, c.written);
        EXPECT_EQ(ReadBytes(settings_), c.written ? "[S]\r\nk=new\r\n" : old);
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"settings.ini"});
        // The file is reset so that the next case can overwrite it.
        ASSERT_EQ(chmod(settings_.c_str(), 0600), 0);
    }
}

TEST_F(IniFiles, FlushedFileIsOwnerOnlyAndSymlinksAreWrittenThrough)
{
    WriteBytes(settings_, "[S]\r\nk=1\r\n");
    ASSERT_EQ(chmod(settings_.c_str(), 0644), 0);
    Profile plain(settings_);
    ASSERT_TRUE(plain.WriteProfileInt("S", "k", 2));
    ASSERT_TRUE(plain.Flush(nullptr));
    struct stat st;
    ASSERT_EQ(stat(settings_.c_str(), &st), 0);
    // A file that was 0644 before the save is 0600 after it.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A relative link resolves against the link's own folder.
    const std::string link = dir_ + "/link.ini";
    // The link target is relative, so it resolves against dir_ and not against the working
    // directory.
    fs::create_symlink("settings.ini", link);
    ASSERT_EQ(chmod(settings_.c_str(), 0644), 0);
    Profile linked(link);
    ASSERT_TRUE(linked.WriteProfileInt("S", "k", 3));
    std::string error;
    ASSERT_TRUE(linked.Flush(&error)) << error;
    // The save goes through the link to its target, and the link itself stays a link.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(settings_), "[S]\r\nk=3\r\n");
    ASSERT_EQ(stat(settings_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A link whose file does not exist yet creates that file.
    const std::string dangling = dir_ + "/dangling.ini";
    fs::create_symlink(dir_ + "/created.ini", dangling);
    Profile fresh(dangling);
    ASSERT_TRUE(fresh.WriteProfileString("S", "k", "new"));
    ASSERT_TRUE(fresh.Flush(&error)) << error;
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(ReadBytes(dir_ + "/created.ini"), "[S]\r\nk=new\r\n");
}


// A pipe or a device in the file's place reads as no settings at once: a pipe
// without a writer would hold the start-up, /dev/zero would fill the memory.
// Saving to a pipe never waits for a reader; saving to /dev/null (to keep
// nothing) still succeeds.
TEST_F(IniFiles, PipesAndDevicesReadAsEmpty)
{
    // The settings path is a named pipe with no writer, and the two other paths are links to
    // devices.
    ASSERT_EQ(mkfifo(settings_.c_str(), 0600), 0);
    const std::string zero = dir_ + "/zero.ini";
    const std::string null = dir_ + "/null.ini";
    fs::create_symlink("/dev/zero", zero);
    fs::create_symlink("/dev/null", null);
    // SIGALRM keeps its default action, so a read or save that hangs ends the whole test run after
    // 20 seconds.
    alarm(20);  // the old read never came back: end the test rather than hang
    for (const std::string& path : {settings_, zero, null}) {
        Profile profile(path);
        // Each of the three reads as if it held no settings, so the default 7 comes back.
        EXPECT_EQ(profile.GetProfileInt("S", "k", 7), 7) << path;
    }
    // No reader: the save fails at once instead of waiting for one.
    Profile piped(settings_);
    ASSERT_TRUE(piped.WriteProfileInt("S", "k", 1));
    std::string error;
    EXPECT_FALSE(piped.Flush(&error));
    // The text expected is the system's message for ENXIO.
    EXPECT_NE(error.find("No such device or address"), std::string::npos) << error;
    // A reader there gets the settings.
    std::string got;
    std::thread reader([&] {
        const int fd = ::open(settings_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)ReadAll(fd, got);
            ::close(fd);
        }
    });
    // Each failed Flush keeps the write, so the loop retries until the reader thread has opened
    // its end.
    while (!piped.Flush(&error))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // until the reader has opened its end
    reader.join();
    EXPECT_EQ(got, "[S]\r\nk=1\r\n");

    // More than the pipe holds, for a reader that takes nothing, or a little
    // and goes: the save gives up instead of hanging or ending the program.
    ASSERT_TRUE(piped.WriteProfileString("S", "long", std::string(200000, 'x')));
    const int idle = ::open(settings_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(idle, 0);
    // The reader end opened here never reads, so Flush must give up with ETIMEDOUT and not block.
    EXPECT_FALSE(piped.Flush(&error));
    EXPECT_NE(error.find(std::strerror(ETIMEDOUT)), std::string::npos) << error;
    // This reader takes 100 bytes and closes its end, so the next save loses its reader partway
    // and must fail with EPIPE and not be ended by SIGPIPE.
    std::thread leaving([idle] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char some[100];
        (void)!::read(idle, some, sizeof some);
        ::close(idle);
    });
    EXPECT_FALSE(piped.Flush(&error));
    leaving.join();
    EXPECT_NE(error.find(std::strerror(EPIPE)), std::string::npos) << error;
    // Cancels the alarm so that it cannot end the run once the pipe checks are done.
    alarm(0);
    // Saving through the link to /dev/null succeeds and leaves the link in place.
    Profile discarded(null);
    ASSERT_TRUE(discarded.WriteProfileInt("S", "k", 1));
    EXPECT_TRUE(discarded.Flush(&error)) << error;
    EXPECT_TRUE(fs::is_symlink(null));
}

}  // namespace
}  // namespace hushwrite
