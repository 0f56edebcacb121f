#include "platform/codepage.h"
#include "tests/plain_iconv.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <random>
#include <vector>

namespace hushwrite::codepage {
namespace {

TEST(Codepage, LeadBytes)
{
    for (int c = 0; c < 256; ++c) {
        const bool expected = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(c)), expected) << c;
    }
}

TEST(Codepage, FindSkipsSecondBytes)
{
    const std::string npos = "npos";
    const struct {
        std::string text;
        std::string needle;
        std::size_t from;
        std::size_t expected;
    } cases[] = {
        {"abc<!--x", "<!--", 0, 3},
        {"\x83<!--x", "<!--", 0, std::string::npos},        // '<' is the second byte of 0x83 0x3C
        {"\x83<!--<!--", "<!--", 0, 5},                      // the next real one is found
        {"\x81\x40<!--", "<!--", 0, 2},
        {"0123456789abcdef\x83<!--x", "<!--", 0, std::string::npos},  // after runs of plain bytes too
        {"0123456789abcde\x83<<!--", "<!--", 0, 17},
        {"0123456\x83<89abcdef<", "<", 0, 17},
        {"a\x83\x5c\x5c" "b", "\\", 0, 3},                       // 0x5C as second byte is skipped
        {"xx", "xxx", 0, std::string::npos},
        {"abcabc", "abc", 1, 3},
        {"ab", "", 1, 1},
        {"\xe0", "\xe0", 0, 0},                               // a lone lead byte at the end still matches itself
        {"abc", "c", 4, std::string::npos},                    // starts beyond the end find nothing
        {"abc", "c", std::string::npos, std::string::npos},
        {"abc", "", std::string::npos, std::string::npos},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find(c.text, c.needle, c.from), c.expected) << c.text;
}

TEST(Codepage, Utf8ToCp932Converts)
{
    std::string out;
    ASSERT_TRUE(Utf8ToCp932("A暗号ｱ～〜", out));
    EXPECT_EQ(out, "A\x88\xC3\x8D\x86\xB1\x81\x60\x81\x60");
}

// The JIS forms of nine codes are taken as those codes, not refused; they
// come back in CP932's own form.
TEST(Codepage, JisFormsTakeTheirCp932Code)
{
    const struct {
        const char* utf8;
        const char* cp932;
        const char* back;
    } cases[] = {
        {"\u301C", "\x81\x60", "\uFF5E"}, {"\u00A5", "\x5C", "\\"},          {"\u203E", "\x7E", "~"},
        {"\u2014", "\x81\x5C", "\u2015"}, {"\u2016", "\x81\x61", "\u2225"}, {"\u2212", "\x81\x7C", "\uFF0D"},
        {"\u00A2", "\x81\x91", "\uFFE0"}, {"\u00A3", "\x81\x92", "\uFFE1"}, {"\u00AC", "\x81\xCA", "\uFFE2"},
    };
    for (const auto& c : cases) {
        std::string out;
        ASSERT_TRUE(Utf8ToCp932(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.cp932) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(out), c.back) << c.utf8;
    }
}

TEST(Codepage, Utf8ToCp932RefusesAndLocates)
{
    std::string out = "old";
    ConversionError error;
    EXPECT_FALSE(Utf8ToCp932("first line\nab\xF0\x9F\x98\x80", out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(error.codePoint, 0x1F600u);
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.column, 3u);
    EXPECT_NE(error.Describe().find("U+1F600"), std::string::npos);
    EXPECT_NE(error.Describe().find("2行目"), std::string::npos);

    // A character that would upset the sentence or the terminal showing it
    // is named by its code only.
    const struct {
        const char* utf8;
        const char* named;
    } characters[] = {
        {"\xF0\x9F\x98\x80", "「\xF0\x9F\x98\x80」(U+1F600)"},
        {"\xC2\x85", "「」(U+0085)"},          // a C1 control
        {"\xC2\x9D", "「」(U+009D)"},          // starts a terminal command
        {"\xE2\x80\xAE", "「」(U+202E)"},      // right-to-left override
        {"\xE2\x80\x8B", "「」(U+200B)"},      // zero-width space
        {"\xEF\xBB\xBF", "「」(U+FEFF)"},      // byte-order mark
        {"\xEF\xB8\x8F", "「」(U+FE0F)"},      // variation selector
        {"\xCC\x81", "「」(U+0301)"},          // combining acute accent
        {"\xF3\xA0\x84\x80", "「」(U+E0100)"},  // ideographic variation selector
    };
    for (const auto& c : characters) {
        EXPECT_FALSE(Utf8ToCp932(std::string("a") + c.utf8, out, &error)) << c.named;
        EXPECT_NE(error.Describe().find(c.named), std::string::npos) << error.Describe();
    }

    EXPECT_FALSE(Utf8ToCp932("x\xC3", out, &error));  // cut UTF-8
    EXPECT_EQ(error.codePoint, 0u);

    // Byte runs that only look like a character are malformed UTF-8, so the
    // message never names 'A' or shows a surrogate.
    const std::string lookalikes[] = {
        "\xC1\x81",          // overlong 'A'
        "\xE0\x81\x81",      // overlong 'A'
        "\xF0\x80\x81\x81",  // overlong 'A'
        "\xED\xA0\x80",      // surrogate U+D800
        "\xF4\x90\x80\x80",  // U+110000
    };
    for (const std::string& bad : lookalikes) {
        error.codePoint = 1;
        EXPECT_FALSE(Utf8ToCp932("ok " + bad, out, &error)) << testing::PrintToString(bad);
        EXPECT_EQ(error.codePoint, 0u) << testing::PrintToString(bad);
        EXPECT_EQ(error.column, 4u) << testing::PrintToString(bad);
    }
}

TEST(Codepage, Cp932ToUtf8ReplacesBrokenBytes)
{
    EXPECT_EQ(Cp932ToUtf8("A\x88\xC3"), "A暗");
    EXPECT_EQ(Cp932ToUtf8("A\x88"), "A\xEF\xBF\xBD");
    EXPECT_EQ(Cp932ToUtf8("\xA0z"), "\xEF\xBF\xBDz");
    EXPECT_EQ(Cp932ToUtf8(""), "");
}

// Texts far longer than the conversion's working buffer: the output is
// gathered block by block, and a broken byte or a refused character may lie
// beyond the first blocks.
TEST(Codepage, LongTextsConvertWhole)
{
    std::string cp932;
    std::string utf8;
    for (int k = 0; k < 20000; ++k) {
        cp932 += k % 3 ? "\x88\xC3" : "\xB1z";  // 暗, or half-width ｱ and z
        utf8 += k % 3 ? "暗" : "ｱz";
    }
    EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
    std::string out;
    ASSERT_TRUE(Utf8ToCp932(utf8, out));
    EXPECT_EQ(out, cp932);

    const std::size_t at = 30003;  // the second byte of a 暗, far into the text
    std::string broken = cp932;
    broken[at] = '\xFF';
    const std::string shown = Cp932ToUtf8(broken);
    EXPECT_EQ(shown.size(), utf8.size() + 3);  // U+FFFD for the lead byte and for 0xFF, not 暗
    EXPECT_EQ(shown.compare(shown.size() - 30, 30, utf8, utf8.size() - 30, 30), 0);

    ConversionError error;
    EXPECT_FALSE(Utf8ToCp932(utf8 + "\n\xF0\x9F\x98\x80", out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(error.codePoint, 0x1F600u);
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.column, 1u);
}

// The CP932 text, or the line and column (1-based) where iconv stopped.
struct PlainResult {
    bool converted = false;
    std::string text;
    std::size_t line = 0;
    std::size_t column = 0;
};

// Whole-text UTF-8 to CP932 through one iconv call, like PlainCp932ToUtf8:
// what the conversion must give, byte for byte and error for error.
PlainResult PlainUtf8ToCp932(std::string_view text)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    PlainResult result;
    result.text.resize(text.size());
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* o = result.text.data();
    std::size_t outLeft = result.text.size();
    result.converted = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    result.text.resize(static_cast<std::size_t>(o - result.text.data()));
    result.line = result.column = 1;
    for (const char* c = text.data(); c < in; ++c) {
        if (*c == '\n') {
            ++result.line;
            result.column = 1;
        } else if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) {
            ++result.column;
        }
    }
    return result;
}

// Random texts of long and short ASCII runs between other characters; among
// them lead bytes right before a run, whose first byte iconv may read as the
// second byte of a character, and bytes that do not convert.
std::string RandomText(std::mt19937& rng, const std::vector<std::string>& others)
{
    std::string text;
    const int pieces = static_cast<int>(rng() % 12);
    for (int k = 0; k < pieces; ++k) {
        const std::size_t run = rng() % 2 ? rng() % 4 : 28 + rng() % 12;
        for (std::size_t c = 0; c < run; ++c)
            text += "Az@~\\ 0\n\r\t"[rng() % 10];
        text += others[rng() % others.size()];
    }
    return text;
}

TEST(Codepage, ConversionsAgreeWithWholeTextIconv)
{
    std::mt19937 rng(11);
    const std::vector<std::string> cp932 = {"\x88\xC3", "\x83\x41", "\x81\x40", "\xB1", "\x88", "\x83",
                                            "\xE0",     "\x80",     "\xA0",     "\xFD", "\xFF", ""};
    for (int round = 0; round < 2000; ++round) {
        const std::string text = RandomText(rng, cp932);
        ASSERT_EQ(Cp932ToUtf8(text), test::PlainCp932ToUtf8(text)) << testing::PrintToString(text);
    }
    const std::vector<std::string> utf8 = {"暗", "ア", "ｱ", "～", "", "", "", "", "",
                                           "é", "\xF0\x9F\x98\x80", "\xC3", "\xFF"};
    for (int round = 0; round < 2000; ++round) {
        const std::string text = RandomText(rng, utf8);
        const PlainResult expected = PlainUtf8ToCp932(text);
        std::string out;
        ConversionError error;
        ASSERT_EQ(Utf8ToCp932(text, out, &error), expected.converted) << testing::PrintToString(text);
        if (expected.converted) {
            ASSERT_EQ(out, expected.text) << testing::PrintToString(text);
        } else {
            ASSERT_EQ(error.line, expected.line) << testing::PrintToString(text);
            ASSERT_EQ(error.column, expected.column) << testing::PrintToString(text);
        }
    }
}

TEST(Codepage, LineEnds)
{
    const struct {
        std::string text;
        std::string crlf;
        std::string lf;
    } cases[] = {
        {"", "", ""},
        {"a\nb\r\nc\n\n", "a\r\nb\r\nc\r\n\r\n", "a\nb\nc\n\n"},
        {"\n", "\r\n", "\n"},
        {"\r", "\r", "\r"},
        {"\r\n", "\r\n", "\n"},
        {"\r\r\n", "\r\r\n", "\r\n"},
        {"\n\r", "\r\n\r", "\n\r"},
        {"a\r\nb\rc\r\n", "a\r\nb\rc\r\n", "a\nb\rc\n"},
        {"no break", "no break", "no break"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LfToCrLf(c.text), c.crlf) << testing::PrintToString(c.text);
        EXPECT_EQ(CrLfToLf(c.text), c.lf) << testing::PrintToString(c.text);
    }
}

// Against a byte-by-byte reading of the rules, on random texts of CR, LF and
// letters.
TEST(Codepage, LineEndsMatchPlainRules)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string text(rng() % 300, 'x');
        for (char& c : text)
            c = "\r\nab"[rng() % 4];
        std::string crlf;
        std::string lf;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r'))
                crlf += '\r';
            crlf += text[k];
            if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n'))
                lf += text[k];
        }
        ASSERT_EQ(LfToCrLf(text), crlf) << testing::PrintToString(text);
        ASSERT_EQ(CrLfToLf(text), lf) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace hushwrite::codepage
