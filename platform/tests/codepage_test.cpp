#include "platform/codepage.h"

#include <gtest/gtest.h>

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

TEST(Codepage, LineEnds)
{
    EXPECT_EQ(LfToCrLf("a\nb\r\nc\n\n"), "a\r\nb\r\nc\r\n\r\n");
    EXPECT_EQ(LfToCrLf("\r"), "\r");
    EXPECT_EQ(CrLfToLf("a\r\nb\rc\r\n"), "a\nb\rc\n");
}

}  // namespace
}  // namespace hushwrite::codepage
