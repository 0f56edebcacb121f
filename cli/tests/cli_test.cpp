/*
 * Tests the command's Run through a fake Io: standard input is a string, standard output and error
 * are gathered into out and err, the password prompt returns typedPassword and counts its calls in
 * asked, and the program folder is a test::TempFolder. Most cases get their password through
 * RunWithPassword, which puts --password-file before the arguments, naming the file "pw" that
 * SetUp fills with "secret\n". The checks cover the exit status (0 converted, 1 refused, 2 usage
 * or file error), what reaches each stream, which files are written or left alone, and agreement
 * with the core converter, the help text and the manual page. CliSettingsTest adds settings files
 * that the pattern library writes itself, either beside the program or named with --settings.
 */
#include "cli/cli_app.h"
#include "cli/terminal_safe.h"
#include "engine/crypt_converter.h"
#include "library/crypt_pattern_list.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "tests/memory_limit.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <sys/stat.h>

#include <unistd.h>

namespace hushwrite::cli {
namespace {

class CliTest : public ::testing::Test {
protected:
    // Every test starts with the password file "pw", whose line end is not part of the password.
    void SetUp() override { WriteFile("pw", "secret\n"); }

    std::string PathOf(const std::string& name) const { return folder.File(name); }
    void WriteFile(const std::string& name, const std::string& bytes) const { folder.Write(name, bytes); }
    std::string ReadFile(const std::string& name) const { return folder.Read(name); }

    // Runs the command with `input` on standard input.
    int Run(std::vector<std::string> args, const std::string& input)
    {
        out.clear();
        err.clear();
        Io io;
        // input is captured by reference; this is sound because cli::Run returns before Run does.
        io.readInput = [&input](std::string& bytes) {
            bytes = input;
            return true;
        };
        io.writeOutput = [this](std::string_view bytes) {
            out += bytes;
            return true;
        };
        io.writeError = [this](std::string_view text) { err += text; };
        // With typedPassword left at nullopt, the prompt behaves as it does when there is no
        // terminal.
        io.askPassword = [this]() -> std::optional<std::string> {
            ++asked;
            return typedPassword;
        };
        // Pointing the program folder at the temp folder makes the run look for the window's
        // settings file there, which CliSettingsTest relies on.
        io.programFolder = folder.path();
        return cli::Run(args, io);
    }
    int RunWithPassword(std::vector<std::string> args, const std::string& input)
    {
        // The options go in front, so any input file or options in args still come after them.
        args.insert(args.begin(), {"--password-file", PathOf("pw")});
        return Run(args, input);
    }

    test::TempFolder folder;
    std::string out, err;
    std::optional<std::string> typedPassword;
    int asked = 0;
};

TEST_F(CliTest, TextModeRoundTrip)
{
    const std::string text = "こんにちは、世界\nsecond line\n";
    ASSERT_EQ(RunWithPassword({}, text), kConverted) << err;
    const std::string armour = out;
    // rfind with position 0 only matches at the start, so comparing the result with 0 is a
    // starts-with test.
    EXPECT_EQ(armour.rfind("<!-- Hushwrite PatternID:Normal\n", 0), 0u);
    EXPECT_EQ(armour.find('\r'), std::string::npos);
    // The last 14 bytes are "Hushwrite -->" (13 bytes) followed by one line end.
    EXPECT_EQ(armour.substr(armour.size() - 14), "Hushwrite -->\n");
    EXPECT_TRUE(err.empty());

    // No -d is given: armoured input is deciphered without being told.
    ASSERT_EQ(RunWithPassword({}, armour), kConverted) << err;
    EXPECT_EQ(out, text);
    ASSERT_EQ(RunWithPassword({"-d"}, armour), kConverted) << err;
    EXPECT_EQ(out, text);
    // -e enciphers armoured text again
    ASSERT_EQ(RunWithPassword({"-e"}, armour), kConverted);
    EXPECT_NE(out, text);

    // A leading UTF-8 signature is not part of the text; elsewhere U+FEFF is
    // a character Shift-JIS cannot carry.
    ASSERT_EQ(RunWithPassword({"-d"}, "\xEF\xBB\xBF" + armour), kConverted) << err;
    EXPECT_EQ(out, text);
    // Enciphering signed text and deciphering it gives the text back without the signature.
    ASSERT_EQ(RunWithPassword({}, "\xEF\xBB\xBF" + text), kConverted) << err;
    const std::string signedArmour = out;
    ASSERT_EQ(RunWithPassword({}, signedArmour), kConverted) << err;
    EXPECT_EQ(out, text);
    EXPECT_EQ(RunWithPassword({}, "a\xEF\xBB\xBF"), kRefused);
}

// A received armour's header names its pattern; quoted in the refusal, the
// name's control characters must not reach the terminal as they are.
TEST_F(CliTest, OutsideTextInMessagesCannotControlTheTerminal)
{
    // The pattern name carries ESC, BEL and DEL, and the line end ends the header line.
    EXPECT_EQ(RunWithPassword({}, "<!-- Hushwrite PatternID:AB\x1B]2;T\x07\x1B[31mR\x7F\nAB\nHushwrite -->\n"), kRefused);
    EXPECT_NE(err.find("\"AB\\x1B]2;T\\x07\\x1B[31mR\\x7F\"は登録されていません。"), std::string::npos) << err;
    // Escaping leaves the refusal message's own final line end in place.
    EXPECT_EQ(err.back(), '\n');

    const struct {
        std::string text, safe;
    } cases[] = {
        {"line\n\ttab", "line\n\ttab"},
        {"over\rwritten", "over\\x0Dwritten"},
        {"\xC2\x9D" "0;x", "\\u009D0;x"},  // C1: starts a terminal command
        {"\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},  // above C1: as it is
        {"\xE6\x9A\x97\xC2", "\xE6\x9A\x97\xC2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::TerminalSafe(c.text), c.safe);
}

TEST_F(CliTest, RawModeMatchesTheCoreAndKeepsBytes)
{
    // test::Sjis turns the text into Shift-JIS bytes with a CR LF line end; --raw takes stdin as
    // those bytes.
    const std::string sjis = test::Sjis("暗号\r\n");
    ASSERT_EQ(RunWithPassword({"--raw", "-w", "20"}, sjis), kConverted) << err;
    CryptPatternList library;
    library.AddDefaultPattern();
    library.currentPattern = library.Find("Normal");
    library.password = "secret";
    CryptConverter converter;
    // The raw output matches, byte for byte, what the core makes from the same pattern, password
    // and width 20.
    EXPECT_EQ(out, converter.EncryptToArmour(library, sjis, 20));

    const std::string armour = out;
    ASSERT_EQ(RunWithPassword({"--raw"}, armour), kConverted);
    // Deciphering in raw mode gives back the Shift-JIS bytes, CR LF included.
    EXPECT_EQ(out, sjis);
}

TEST_F(CliTest, RefusalsExitOneWithTheSystemsMessage)
{
    // Once its line end is dropped this file holds an empty password, which is refused and not
    // asked for again.
    WriteFile("empty-pw", "\r\n");
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> said;
    } cases[] = {
        {{"-d"}, "plain text\n", {"入力された文字列は暗号化された文字列ではありません。"}},
        {{}, "ok\nsmile \xF0\x9F\x98\x80\n", {"U+1F600", "2行目"}},
        {{"--raw"}, std::string("a\0b", 3), {"NUL"}},
        {{}, "<!-- Hushwrite PatternID:Gone\nAB\nHushwrite -->\n", {"指定された暗号パターン\"Gone\"は登録されていません。"}},
        {{"-p", "Mine", "--pattern-text", "a,b,c"}, "text", {"暗号パターン文字列が足りません。"}},
        {{"-p", "Mine", "--pattern-text", "a,\xF0\x9F\x98\x80"}, "text", {"pattern text: ", "U+1F600"}},
        {{"--password-file", PathOf("empty-pw")}, "text",
         {"パスワードが設定されていません。\n「設定」メニューの「パスワード設定」から"}},
    };
    for (const auto& c : cases) {
        // Cases that name their own password file skip RunWithPassword so that the run gets only
        // that one file.
        const bool ownPassword = !c.args.empty() && c.args[0] == "--password-file";
        EXPECT_EQ(ownPassword ? Run(c.args, c.input) : RunWithPassword(c.args, c.input), kRefused) << c.input;
        for (const std::string& text : c.said)
            EXPECT_NE(err.find(text), std::string::npos) << err;
        // A refusal writes nothing to standard output, not even part of a result.
        EXPECT_TRUE(out.empty()) << c.input;
    }
}

TEST_F(CliTest, UsageAndFileErrorsExitTwo)
{
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--bogus"}, "hushwrite-cli: "},
        {{"-e", "-d"}, "hushwrite-cli: "},
        {{"--pattern-text", "a,b"}, "hushwrite-cli: "},
        {{"-p", "Nobody"}, "hushwrite-cli: "},
        {{"-w", "wide"}, "hushwrite-cli: "},
        {{"-p"}, "hushwrite-cli: "},
        {{"--password-file", "/nonexistent/pw"}, "hushwrite-cli: "},
        {{"a", "b"}, "hushwrite-cli: "},
        {{"-Vx"}, "hushwrite-cli: "},
        {{"-ed"}, "short options go one by one"},
        {{"-p", "\xF0\x9F\x98\x80"}, "pattern name: "},
        {{"--help=yes"}, "hushwrite-cli: "},
        {{"--wrap=99999999999"}, "from -2147483648 to 2147483647, not '99999999999'"},
        {{"--password-file", PathOf("pw"), PathOf("missing-input")}, "hushwrite-cli: "},
        {{"--password-file", PathOf("pw"), "-o", PathOf("no/such/folder/out")}, "hushwrite-cli: "},
    };
    for (const auto& c : cases) {
        // The last argument labels a failing case, because some cases share their first arguments.
        EXPECT_EQ(Run(c.args, "text"), kUsageError) << c.args.back();
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_TRUE(out.empty()) << c.args.back();
    }
}

// Sixteen symbols of 400 bytes make a text 800 times longer: without the
// memory for that, the run is refused instead of aborted.
TEST_F(CliTest, RunningOutOfMemoryIsARefusal)
{
    if (!test::kAddressSpaceLimitable)
        GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
    std::string wide;
    for (const char digit : std::string("0123456789ABCDEF"))
        wide += (wide.empty() ? "" : ",") + std::string(399, 'x') + digit;
    // 2 << 20 is 2097152 bytes, and 800 times that is 1677721600.
    const std::string text(2 << 20, 'a');  // enciphered: 1.6 GB
    // The limit passed is 256u << 20, which is 268435456 bytes and far below the output's size.
    EXPECT_TRUE(test::HoldsWithLittleMemory(256u << 20, [&] {
        const int status = RunWithPassword({"--raw", "-p", "Wide", "--pattern-text", wide}, text);
        return status == kRefused && out.empty() &&
               err == "hushwrite-cli: not enough memory to convert this text\n";
    }));
}

TEST_F(CliTest, PasswordFromTheTerminalOrNone)
{
    typedPassword = std::nullopt;  // no terminal
    // Without a terminal and without a password file the run cannot get a password, so it is a
    // usage error and the message names the option to use.
    EXPECT_EQ(Run({}, "text"), kUsageError);
    EXPECT_NE(err.find("--password-file"), std::string::npos);

    typedPassword = "secret";
    // The typed "secret" and the file's "secret\n" give equal output, so conversion with one
    // password and one text is repeatable.
    ASSERT_EQ(Run({}, "text"), kConverted);
    const std::string typed = out;
    ASSERT_EQ(RunWithPassword({}, "text"), kConverted);
    EXPECT_EQ(out, typed);  // the file's line end is not part of the password
    WriteFile("signed-pw", "\xEF\xBB\xBFsecret\n");  // saved by an editor that signs UTF-8
    // A UTF-8 signature at the start of the password file is dropped like the line end.
    ASSERT_EQ(Run({"--password-file", PathOf("signed-pw")}, "text"), kConverted) << err;
    EXPECT_EQ(out, typed);

    // The terminal gives UTF-8 also when the text is taken as bytes (--raw):
    // the typed password is the same key either way.
    typedPassword = "パス";
    ASSERT_EQ(Run({}, "text"), kConverted);
    const std::string asText = out;
    ASSERT_EQ(Run({"--raw"}, "text"), kConverted) << err;
    // After CR LF is turned into LF the two outputs agree, so the raw run's output differs only in
    // its line ends.
    EXPECT_EQ(codepage::CrLfToLf(out), asText);

    // A character Shift-JIS cannot carry: its place is told, not itself.
    WriteFile("emoji-pw", "my\xF0\x9F\x98\x80secret\n");
    EXPECT_EQ(Run({"--password-file", PathOf("emoji-pw")}, "text"), kRefused);
    // "m" and "y" come first, so the emoji is the third character, and only its position appears
    // in the message.
    EXPECT_EQ(err, "hushwrite-cli: パスワードの3文字目の文字はShift-JIS (CP932) で表せないため、パスワードに使えません。\n");
}

// Also a text that is only the UTF-8 signature: what is left is empty.
TEST_F(CliTest, EmptyInputWritesNothingAndAsksNothing)
{
    // Both inputs leave an empty text: no prompt, no output, and the -o file is not created.
    for (const std::string input : {"", "\xEF\xBB\xBF"}) {
        EXPECT_EQ(Run({"-o", PathOf("out")}, input), kConverted);
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(err.empty()) << err;
        EXPECT_EQ(asked, 0);
        EXPECT_NE(::access(PathOf("out").c_str(), F_OK), 0);
    }
}

TEST_F(CliTest, OwnPatternAndOutputFile)
{
    // The pattern definition lists 16 symbols.
    const std::vector<std::string> mine = {"-p", "Mine", "--pattern-text", "あ,い,う,え,お,か,き,く,け,こ,さ,し,す,せ,そ,た"};
    WriteFile("in.txt", "hello\n");
    WriteFile("out.txt", "old content");
    std::vector<std::string> args = mine;
    args.insert(args.end(), {"-o", PathOf("out.txt"), PathOf("in.txt")});
    // The input comes from in.txt, so the empty standard input is not read as the text.
    ASSERT_EQ(RunWithPassword(args, ""), kConverted) << err;
    EXPECT_TRUE(out.empty());
    // The output file starts with the armour header, so "old content" was replaced, not added to.
    const std::string armour = ReadFile("out.txt");
    EXPECT_EQ(armour.rfind("<!-- Hushwrite PatternID:Mine\n", 0), 0u);
    EXPECT_NE(armour.find("あ"), std::string::npos);

    ASSERT_EQ(RunWithPassword(mine, armour), kConverted) << err;
    EXPECT_EQ(out, "hello\n");
    // Without -p Mine and its --pattern-text, the header names a pattern the run does not know.
    EXPECT_EQ(RunWithPassword({}, armour), kRefused);  // Mine is unknown without its definition
}

TEST_F(CliTest, HelpAndVersion)
{
    EXPECT_EQ(Run({"--help"}, ""), kConverted);
    EXPECT_NE(out.find("Usage: hushwrite-cli"), std::string::npos);
    EXPECT_EQ(Run({"-V"}, ""), kConverted);
    // HUSHWRITE_VERSION is a string literal from the build, joined at compile time.
    EXPECT_EQ(out, "hushwrite-cli " HUSHWRITE_VERSION "\n");
}

// The manual page keeps up with --help: every option and the version.
TEST_F(CliTest, ManualPageNamesEveryOptionOfTheHelp)
{
    std::ifstream file(HUSHWRITE_MANUAL_PAGE);
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("\"Hushwrite " HUSHWRITE_VERSION "\""), std::string::npos);
    ASSERT_EQ(Run({"--help"}, ""), kConverted);
    // Group 2 is the option itself, either a long one such as --pattern-text or one letter such as
    // -p, and it must stand at the start of a line or after a space or comma.
    const std::regex option(R"((^|[ ,])(-(-[a-z][a-z-]*|[a-zA-Z]))\b)");
    int options = 0;
    for (std::sregex_iterator it(out.begin(), out.end(), option), end; it != end; ++it, ++options) {
        // In the page a hyphen is written \-, and the name must end there:
        // -p is not found in --pattern, nor --pattern in --patterns.
        std::string roff;
        // Each hyphen becomes the regex \\- that matches the roff \-; for example --raw becomes
        // \\-\\-raw.
        for (char c : (*it)[2].str())
            roff += c == '-' ? std::string("\\\\-") : std::string(1, c);
        // The lookahead rejects a letter or another \- after the name, so the name has to end
        // there.
        EXPECT_TRUE(std::regex_search(page, std::regex(roff + "(?![a-zA-Z]|\\\\-)"))) << (*it)[2];
    }
    EXPECT_GE(options, 16);  // the help was read at all
}

}  // namespace
}  // namespace hushwrite::cli

namespace hushwrite::cli {
namespace {

// Settings and pattern files: written by the library, read by the command.
class CliSettingsTest : public CliTest {
protected:
    // Both the default pattern and "Mine" (16 symbols) are saved, together with the chosen current
    // pattern and password, in the library's own settings format.
    void WriteSettings(const std::string& fileName, const std::string& current, const std::string& password)
    {
        CryptPatternList library;
        library.AddDefaultPattern();
        auto mine = std::make_unique<CryptPattern>();
        ASSERT_EQ(mine->Build("Mine", "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p"), 1);
        library.Add(std::move(mine));
        library.currentPattern = library.Find(current);
        library.password = password;
        Profile profile(PathOf(fileName));
        ASSERT_TRUE(library.SaveSettings(profile));
        // The file only exists on disk once the profile is flushed.
        ASSERT_TRUE(profile.Flush(nullptr));
    }
};

TEST_F(CliSettingsTest, SettingsGiveCurrentPatternAndStoredPassword)
{
    WriteSettings("other.ini", "Mine", "stored secret");
    const std::string before = ReadFile("other.ini");
    ASSERT_EQ(Run({"--settings", PathOf("other.ini")}, "hello"), kConverted) << err;
    // The stored password is used, so no prompt is made.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(out.rfind("<!-- Hushwrite PatternID:Mine\n", 0), 0u);
    const std::string armour = out;
    ASSERT_EQ(Run({"--settings", PathOf("other.ini")}, armour), kConverted) << err;
    EXPECT_EQ(out, "hello");
    // the password file wins over the stored password
    EXPECT_EQ(RunWithPassword({"--settings", PathOf("other.ini")}, armour), kConverted);
    EXPECT_NE(out, "hello");
    EXPECT_EQ(ReadFile("other.ini"), before);  // only ever read
    // A file that is not there, or a folder, is a file error.
    for (const std::string& path : {PathOf("missing.ini"), PathOf("")}) {
        EXPECT_EQ(Run({"--settings", path}, "x"), kUsageError) << path;
        EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    }
}

TEST_F(CliSettingsTest, TheWindowSettingsFileBesideTheProgramIsReadWhenPresent)
{
    // Before hushwrite.ini exists beside the program, the default pattern Normal is used.
    ASSERT_EQ(RunWithPassword({}, "x"), kConverted);
    EXPECT_EQ(out.rfind("<!-- Hushwrite PatternID:Normal\n", 0), 0u);
    WriteSettings("hushwrite.ini", "Mine", "stored");
    ASSERT_EQ(RunWithPassword({}, "x"), kConverted);
    EXPECT_EQ(out.rfind("<!-- Hushwrite PatternID:Mine\n", 0), 0u);
    // -p overrides the current pattern named in the settings file.
    ASSERT_EQ(RunWithPassword({"-p", "Normal"}, "x"), kConverted);
    EXPECT_EQ(out.rfind("<!-- Hushwrite PatternID:Normal\n", 0), 0u);
    EXPECT_TRUE(err.empty()) << err;

    // One that is there but cannot be read is passed over with a warning.
    std::filesystem::remove(PathOf("hushwrite.ini"));
    // A directory by the window's file name: the run goes on without that file, whereas a
    // --settings file that cannot be read is exit 2.
    std::filesystem::create_directory(PathOf("hushwrite.ini"));
    ASSERT_EQ(RunWithPassword({}, "x"), kConverted);
    EXPECT_EQ(out.rfind("<!-- Hushwrite PatternID:Normal\n", 0), 0u);
    EXPECT_EQ(err, "hushwrite-cli: cannot read '" + PathOf("hushwrite.ini") +
                       "': Is a directory; its patterns and password are not used\n");
}

TEST_F(CliSettingsTest, PatternFilesAddPatterns)
{
    WriteFile("a.ptf", "Alpha,q,r,s,t,u,v,w,x,y,z,0,1,2,3,4,5\r\n");
    WriteFile("b.ptf", "Beta,Q,R,S,T,U,V,W,X,Y,Z,6,7,8,9,!,?\r\nbroken line\r\n");
    ASSERT_EQ(RunWithPassword({"--patterns", PathOf("a.ptf"), "--patterns", PathOf("b.ptf"), "-p", "Beta"}, "hi"),
              kConverted);
    EXPECT_NE(err.find("パターンファイルの2行目にエラーがあります。"), std::string::npos);
    const std::string armour = out;
    // Only b.ptf is given, and the Beta named in the header is found there.
    ASSERT_EQ(RunWithPassword({"--patterns", PathOf("b.ptf")}, armour), kConverted);
    EXPECT_EQ(out, "hi");
    // -p may come before the --patterns that defines the pattern.
    EXPECT_EQ(RunWithPassword({"-p", "Alpha", "--patterns", PathOf("a.ptf")}, "x"), kConverted);
    // A FIFO is refused as unreadable, just like a missing file or a directory.
    ASSERT_EQ(::mkfifo(PathOf("pipe.ptf").c_str(), 0600), 0);
    for (const std::string& path : {PathOf("none.ptf"), PathOf(""), PathOf("pipe.ptf")}) {
        EXPECT_EQ(RunWithPassword({"--patterns", path}, "x"), kUsageError) << path;
        EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace hushwrite::cli
