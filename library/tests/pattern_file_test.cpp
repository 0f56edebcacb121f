/*
 * Tests reading and writing pattern definition files in a temporary folder. The fixture's library
 * holds only Normal, which is current, so a test can see what an import adds and that the current
 * pattern stays. Table tests give each case a fresh library and compare the names it ends with.
 * Shown messages are recorded, and a faulty line must give exactly one message that names its
 * line.
 */
#include "library/crypt_pattern_list.h"
#include "library/tests/library_test_support.h"
#include "platform/messages.h"
#include "tests/message_recorder.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

namespace hushwrite {
namespace {

using test::Names;
using test::kDigits;
using test::kLetters;
using test::Sjis;

// Sixteen double-byte symbols; they serve as symbols beyond ASCII and, cut at the first comma, as
// the tail of a line.
const std::string kKana = Sjis("あ,い,う,え,お,か,き,く,け,こ,さ,し,す,せ,そ,た");

// The text the import shows for a faulty line; the number counts only the non-empty lines read so
// far.
std::string LineError(int line)
{
    return Sjis("パターンファイルの" + std::to_string(line) + "行目にエラーがあります。");
}

class PatternFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library.AddDefaultPattern();
        library.currentPattern = library.GetAt(0);
    }
    int Import(const std::string& bytes)
    {
        folder.Write("in.ptf", bytes);
        return library.ImportPatternFile(folder.File("in.ptf"), messages);
    }

    test::TempFolder folder;
    CryptPatternList library;
    test::MessageRecorder messages;
};

TEST_F(PatternFileTest, ExportThenImportGivesTheSamePatterns)
{
    const std::string wide(40, 'w');  // lines far beyond 511 bytes
    // Sixteen symbols of 39 'w' and one of the letters a to p give a text of 16 × 40 + 15 = 655
    // bytes.
    std::string wideText;
    for (int k = 0; k < 16; ++k)
        wideText += (k ? "," : "") + wide.substr(0, 39) + static_cast<char>('a' + k);
    CryptPatternList source;
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"Letters", kLetters}, {"0123456789abcdef", wideText}, {Sjis("漢字"), kDigits}}) {
        auto p = std::make_unique<CryptPattern>();
        ASSERT_EQ(p->Build(name, text), 1);
        source.Add(std::move(p));
    }
    // "gone" is not held and is skipped; the others are written in the order given, not in the
    // library's order.
    ASSERT_EQ(source.ExportPatternFile(folder.File("out.ptf"), {Sjis("漢字"), "Letters", "gone", "0123456789abcdef"}),
              1);
    // The first line is the four-byte name, the comma, the 31-byte default text and CR LF: 38
    // bytes in all.
    EXPECT_EQ(folder.Read("out.ptf").substr(0, 4 + 1 + kDigits.size() + 2), Sjis("漢字") + "," + kDigits + "\r\n");

    ASSERT_EQ(library.ImportPatternFile(folder.File("out.ptf"), messages), 1);
    EXPECT_TRUE(messages.shown.empty());
    // Imported patterns follow Normal in the file's order.
    EXPECT_EQ(Names(library), (std::vector<std::string>{"Normal", Sjis("漢字"), "Letters", "0123456789abcdef"}));
    // The 655-byte text comes through the file unchanged.
    EXPECT_EQ(library.Find("0123456789abcdef")->GetPatternText(), wideText);
    // An import leaves the current pattern where it was.
    EXPECT_EQ(library.currentPattern, library.Find("Normal"));
}

TEST_F(PatternFileTest, LineRulesThatImportCleanly)
{
    const struct {
        const char* label;
        std::string file;
        std::vector<std::string> added;
    } cases[] = {
        {"empty file", "", {}},
        {"empty lines only", "\r\n\n\r\n", {}},
        {"last line without line end", "A," + kLetters, {"A"}},
        {"LF line ends", "A," + kLetters + "\nB," + kLetters + "\n", {"A", "B"}},
        {"CR LF line ends", "A," + kLetters + "\r\nB," + kLetters + "\r\n", {"A", "B"}},
        {"the first of two equal names", "A," + kLetters + "\r\nA," + kDigits + "\r\n", {"A"}},
        {"held name skipped", "Normal," + kLetters + "\r\n", {}},
        {"blanks around the name are kept", " A ," + kLetters + "\r\n", {" A "}},
        {"a comma in the name splits it", "a,b," + kLetters + "\r\n", {"a"}},
        // Text files from old Windows editors end with a Ctrl-Z.
        {"Ctrl-Z after the last line end", "A," + kLetters + "\r\nB," + kLetters + "\r\n\x1a", {"A", "B"}},
        {"Ctrl-Z ends the last line", "A," + kLetters + "\r\nB," + kLetters + "\x1a\r\nC,x", {"A", "B"}},
        {"double-byte names and symbols", Sjis("漢字,") + kKana, {Sjis("漢字")}},
    };
    // A fresh library per case keeps names added by one case from being skipped as held in the
    // next.
    for (const auto& c : cases) {
        CryptPatternList fresh;
        fresh.AddDefaultPattern();
        folder.Write("in.ptf", c.file);
        EXPECT_EQ(fresh.ImportPatternFile(folder.File("in.ptf"), messages), 1) << c.label;
        std::vector<std::string> expected{"Normal"};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(Names(fresh), expected) << c.label;
    }
    // None of these files may show a message.
    EXPECT_TRUE(messages.shown.empty());
    CryptPatternList fresh;
    // Even without Normal, the second A is skipped: an import keeps the first definition of a
    // repeated name, unlike a load from the settings file.
    folder.Write("in.ptf", "A," + kLetters + "\r\nA," + kDigits + "\r\n");
    ASSERT_EQ(fresh.ImportPatternFile(folder.File("in.ptf"), messages), 1);
    EXPECT_EQ(fresh.Find("A")->GetPatternText(), kLetters);
}

TEST_F(PatternFileTest, FaultyLinesStopWithTheirNumber)
{
    const struct {
        const char* label;
        std::string file;
        std::string message;
        std::vector<std::string> kept;
    } cases[] = {
        {"empty lines do not count", "\r\nno comma here\r\n", LineError(1), {}},
        {"skipped lines count", "Normal," + kLetters + "\r\nno comma\r\n", LineError(2), {}},
        {"earlier patterns stay", "A," + kLetters + "\r\nB\r\nC," + kLetters + "\r\n", LineError(2), {"A"}},
        {"name and comma only", "A,\r\n", LineError(1) + "\n" + FormatMessage(Msg::PatternTooFewSymbols, {16}),
         {}},
        {"name of 17 bytes", "0123456789abcdefg," + kLetters + "\r\n",
         LineError(1) + "\n" + FormatMessage(Msg::PatternNameTooLong, {16}), {}},
        {"empty name", "," + kLetters + "\r\n", LineError(1) + "\n" + MessageText(Msg::PatternNameEmpty), {}},
        {"CR inside a name", "A\rB," + kLetters + "\r\n", LineError(1) + "\n" + MessageText(Msg::PatternLineBreak),
         {}},
        {"CR inside a symbol", "A,a\r,b\r,c\r,d\r,e\r,f\r,g\r,h\r,i\r,j\r,k\r,l\r,m\r,n\r,o\r,p\r\r\n",
         LineError(1) + "\n" + MessageText(Msg::PatternLineBreak), {}},
        // Names and symbols that would not come back the same from a pane:
        // what is enciphered with them could never be deciphered.
        {"a file saved in UTF-8", "A," + kLetters + "\r\n\xE6\x9A\x97," + kLetters + "\r\n",
         LineError(2) + "\n" + MessageText(Msg::PatternChangesInUnicode), {"A"}},
        {"a byte-order mark", "\xEF\xBB\xBF" "A," + kLetters + "\r\n",
         LineError(1) + "\n" + MessageText(Msg::PatternChangesInUnicode), {}},
        {"symbols in UTF-8", "A,\xE3\x81\x82,\xE3\x81\x84,\xE3\x81\x86,\xE3\x81\x88,\xE3\x81\x8A,\xE3\x81\x8B,"
                             "\xE3\x81\x8D,\xE3\x81\x8F,\xE3\x81\x91,\xE3\x81\x93,\xE3\x81\x95,\xE3\x81\x97,"
                             "\xE3\x81\x99,\xE3\x81\x9B,\xE3\x81\x9D,\xE3\x81\x9F\r\n",
         LineError(1) + "\n" + MessageText(Msg::PatternChangesInUnicode), {}},
        {"an NEC-selected IBM extension, held twice", "A,\xED\x40" + kKana.substr(kKana.find(',')) + "\r\n",
         LineError(1) + "\n" + MessageText(Msg::PatternChangesInUnicode), {}},
        {"a row-13 character held twice", "\x87\x9A," + kLetters + "\r\n",
         LineError(1) + "\n" + MessageText(Msg::PatternChangesInUnicode), {}},
    };
    for (const auto& c : cases) {
        CryptPatternList fresh;
        fresh.AddDefaultPattern();
        // Each case expects exactly one message, so those of earlier cases are cleared.
        messages.shown.clear();
        folder.Write("in.ptf", c.file);
        // A faulty line returns -1 at once, so later lines are never read.
        EXPECT_EQ(fresh.ImportPatternFile(folder.File("in.ptf"), messages), -1) << c.label;
        // The message is the line error alone, or the line error, a newline and the reason that
        // Build or a check gave.
        EXPECT_EQ(messages.shown, std::vector<std::string>{c.message}) << c.label;
        std::vector<std::string> expected{"Normal"};
        expected.insert(expected.end(), c.kept.begin(), c.kept.end());
        // Patterns added before the faulty line stay; nothing is rolled back.
        EXPECT_EQ(Names(fresh), expected) << c.label;
    }
}

TEST_F(PatternFileTest, FilesThatCannotBeOpenedOrWritten)
{
    // A file that cannot be opened fails without a message.
    EXPECT_EQ(library.ImportPatternFile(folder.File("missing.ptf"), messages), -1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(library.ExportPatternFile(folder.File("no/such/folder/x.ptf"), {"Normal"}), -1);
    // An empty name list still writes an empty file and succeeds.
    EXPECT_EQ(library.ExportPatternFile(folder.File("empty.ptf"), {}), 1);
    EXPECT_EQ(folder.Read("empty.ptf"), "");
}

}  // namespace
}  // namespace hushwrite
