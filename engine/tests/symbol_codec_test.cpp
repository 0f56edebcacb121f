#include "engine/crypt_pattern.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace hushwrite {
namespace {

using test::FromHex;

CryptPattern Letters(int wrapWidth)
{
    CryptPattern pattern;
    EXPECT_EQ(pattern.Build("letters", "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p"), 1);
    pattern.wrapWidth = wrapWidth;
    return pattern;
}

std::string Encode(const CryptPattern& pattern, const std::string& bytes)
{
    return pattern.EncodeSymbols(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The encoder as plainly written: line count, signed comparison, no break last.
std::string ReferenceEncode(const CryptPattern& pattern, const std::string& bytes)
{
    std::string out;
    int line = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const unsigned char b = static_cast<unsigned char>(bytes[k]);
        out += pattern.symbols()[b >> 4];
        out += pattern.symbols()[b & 15];
        line += 2 * pattern.symbolWidth();
        if (line >= pattern.wrapWidth && k != bytes.size() - 1) {
            out += "\r\n";
            line = 0;
        }
    }
    return out;
}

// The decoder as plainly written: strip, then smallest matching index.
bool ReferenceDecode(const CryptPattern& pattern, const std::string& text, std::string& bytes)
{
    std::string copy;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != ' ')
            copy += c;
    const std::size_t w = static_cast<std::size_t>(pattern.symbolWidth());
    auto lookup = [&](std::size_t at) {
        for (int k = 0; k < 16; ++k)
            if (at + w <= copy.size() && copy.compare(at, w, pattern.symbols()[k]) == 0)
                return k;
        return -1;
    };
    bytes.clear();
    for (std::size_t pos = 0; pos < copy.size(); pos += 2 * w) {
        const int h = lookup(pos);
        if (h < 0)
            return false;
        const int l = lookup(pos + w);
        if (l < 0)
            return false;
        bytes += static_cast<char>(h * 16 + l);
    }
    return true;
}

TEST(SymbolCodec, WorkedExamplesEncode)
{
    const std::string bytes = FromHex("001fa5");
    const struct {
        int wrap;
        const char* expected;
    } cases[] = {
        {4, "aabp\r\nkf"}, {3, "aabp\r\nkf"}, {2, "aa\r\nbp\r\nkf"}, {6, "aabpkf"}, {0, "aa\r\nbp\r\nkf"},
        {-5, "aa\r\nbp\r\nkf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encode(Letters(c.wrap), bytes), c.expected) << "wrap " << c.wrap;
}

TEST(SymbolCodec, LineLengthsFollowTheWrapWidth)
{
    std::string bytes(100, 'x');
    CryptPattern wide;
    ASSERT_EQ(wide.Build("w", "aaa,bbb,ccc,ddd,eee,fff,ggg,hhh,iii,jjj,kkk,lll,mmm,nnn,ooo,ppp"), 1);
    wide.wrapWidth = 70;  // lines of 12 bytes, 72 symbol bytes
    const std::string text = Encode(wide, bytes);
    EXPECT_EQ(text.find("\r\n"), 72u);
    EXPECT_EQ(text.size(), 2 * 3 * 100u + 2 * (9 - 1));
    EXPECT_EQ(Encode(Letters(70), bytes).find("\r\n"), 70u);
    EXPECT_EQ(Encode(Letters(60), bytes).find("\r\n"), 60u);
}

TEST(SymbolCodec, WorkedExamplesDecode)
{
    const struct {
        const char* text;
        bool ok;
        const char* hex;
    } cases[] = {
        {"aabp\r\nkf", true, "001fa5"},
        {"a a b p\r\n\r\n k\nf\r", true, "001fa5"},
        {"aabpkf", true, "001fa5"},
        {"aab", false, ""},
        {"aa\tbp", false, ""},
        {"aaz0", false, ""},
        {"", true, ""},
        {" \r\n ", true, ""},
    };
    const CryptPattern pattern = Letters(60);
    for (const auto& c : cases) {
        std::string bytes = "junk";
        EXPECT_EQ(pattern.DecodeSymbols(c.text, bytes), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bytes, FromHex(c.hex)) << c.text;
        }
    }
}

TEST(SymbolCodec, RepeatedSymbolDecodesToSmallestIndex)
{
    CryptPattern pattern;
    ASSERT_EQ(pattern.Build("r", "a,b,c,d,e,f,g,d,i,j,k,l,m,n,o,p"), 1);
    std::string bytes;
    ASSERT_TRUE(pattern.DecodeSymbols("da", bytes));
    EXPECT_EQ(bytes, FromHex("30"));
    // the encoder wrote 7 with the repeated symbol; it comes back as 3
    ASSERT_TRUE(pattern.DecodeSymbols(Encode(pattern, FromHex("77")), bytes));
    EXPECT_EQ(bytes, FromHex("33"));
}

TEST(SymbolCodec, SymbolHoldingASpaceDoesNotComeBack)
{
    CryptPattern pattern;
    ASSERT_EQ(pattern.Build("s", "a ,b ,c ,d ,e ,f ,g ,h ,i ,j ,k ,l ,m ,n ,o ,p "), 1);
    std::string bytes;
    EXPECT_FALSE(pattern.DecodeSymbols(Encode(pattern, FromHex("1f")), bytes) && bytes == FromHex("1f"));
}

// The table-driven encoder and decoder against the plain ones, on random
// patterns (widths 1 to 5, repeats, tabs, spaces, line-break bytes) and on
// random symbol texts, valid and damaged.
TEST(SymbolCodec, FastPathsMatchPlainAlgorithm)
{
    std::mt19937 rng(1234);
    const char alphabet[] = "abcdefgh\t \r\nXYZ,";
    for (int round = 0; round < 2000; ++round) {
        const int width = 1 + round % 5;
        std::string text;
        for (int k = 0; k < 16; ++k) {
            std::string symbol;
            for (int c = 0; c < width; ++c) {
                char ch = alphabet[rng() % (sizeof alphabet - 2)];  // never the comma
                symbol += ch;
            }
            text += (k ? "," : "") + symbol;
        }
        CryptPattern pattern;
        ASSERT_EQ(pattern.Build("r", text), 1);
        pattern.wrapWidth = static_cast<int>(rng() % 110) - 5;
        const std::string bytes = test::RandomBytes(rng, rng() % 200, 0, 255);
        const std::string encoded = Encode(pattern, bytes);
        ASSERT_EQ(encoded, ReferenceEncode(pattern, bytes));

        std::string symbolText = encoded;
        if (!symbolText.empty() && round % 3 == 1)
            symbolText[rng() % symbolText.size()] = alphabet[rng() % (sizeof alphabet - 1)];
        if (round % 7 == 3)
            symbolText.insert(rng() % (symbolText.size() + 1), std::string(1 + rng() % 3, ' '));
        std::string fast, plain;
        const bool okFast = pattern.DecodeSymbols(symbolText, fast);
        const bool okPlain = ReferenceDecode(pattern, symbolText, plain);
        ASSERT_EQ(okFast, okPlain) << "round " << round;
        if (okPlain) {
            ASSERT_EQ(fast, plain) << "round " << round;
        }
    }
}

// Texts long enough to cross the decoder's and the cipher's internal
// chunks (and for width 1 to switch to the pair table), on patterns built for
// each way the decoder finds a symbol: told apart by one byte, by two
// adjacent bytes, only by a hash of the whole symbol, or wider than a word.
// Symbol 9 repeats symbol 4. Each text is also decoded after damage: breaks
// and spaces cutting symbols, a half pair at the end, an unknown byte far in.
TEST(SymbolCodec, LongTextsMatchPlainAlgorithm)
{
    std::mt19937 rng(99);
    auto letter = [](int k) { return std::string(1, static_cast<char>('a' + k)); };
    const struct {
        const char* label;
        std::function<std::string(int)> symbol;
        std::size_t bytes;
    } cases[] = {
        {"width 1", [&](int k) { return letter(k); }, 150000},
        {"one byte tells apart", [&](int k) { return "x" + letter(k) + "y"; }, 40000},
        {"two bytes tell apart", [&](int k) { return "x" + letter(k / 4) + letter(k % 4); }, 40000},
        {"width 2", [&](int k) { return letter(k / 4) + letter(k % 4); }, 40000},
        {"hashed", [&](int k) { return letter(k / 4) + "x" + letter(k % 4); }, 40000},
        {"two bytes tell apart, wider than a pair word", [&](int k) { return "xyz" + letter(k / 4) + letter(k % 4); },
         20000},
        {"width 8, hashed", [&](int k) { return letter(k / 4) + "xyzxyz" + letter(k % 4); }, 20000},
        {"wider than a word", [&](int k) { return letter(k) + "12345678"; }, 9000},
    };
    for (const auto& c : cases) {
        std::string text;
        for (int k = 0; k < 16; ++k)
            text += (k ? "," : "") + c.symbol(k == 9 ? 4 : k);
        CryptPattern pattern;
        ASSERT_EQ(pattern.Build("long", text), 1) << c.label;
        pattern.wrapWidth = 70;
        const std::string bytes = test::RandomBytes(rng, c.bytes, 0, 255);
        const std::string encoded = Encode(pattern, bytes);
        ASSERT_TRUE(test::SameBytes(encoded, ReferenceEncode(pattern, bytes))) << c.label;

        std::string cut = encoded;
        for (int k = 0; k < 40; ++k)
            cut.insert(rng() % cut.size(), k % 2 ? " " : "\r\n");
        const std::string halfPair = cut + encoded.substr(0, pattern.symbols()[0].size());
        // An unknown byte at either end of the high or the low symbol of a
        // byte far in.
        const std::size_t w = pattern.symbols()[0].size();
        const std::size_t perLine = 70 <= 2 * w ? 1 : (70 + 2 * w - 1) / (2 * w);
        const std::size_t far = c.bytes * 3 / 4;
        const std::size_t pairAt = far / perLine * (perLine * 2 * w + 2) + far % perLine * 2 * w;
        std::vector<std::string> unknown;
        for (const std::size_t at : {pairAt, pairAt + w - 1, pairAt + w, pairAt + 2 * w - 1}) {
            unknown.push_back(encoded);
            unknown.back()[at] = '\x01';
        }
        // A line break far in that is a CR alone, and one that is CR LF LF.
        const std::size_t breakAt = encoded.find("\r\n", encoded.size() / 2);
        std::string loneCr = encoded, extraLf = encoded;
        loneCr.erase(breakAt + 1, 1);
        extraLf.insert(breakAt + 1, "\n");
        const std::string* const symbolTexts[] = {&encoded,    &cut,        &halfPair,   &unknown[0], &unknown[1],
                                                  &unknown[2], &unknown[3], &loneCr,     &extraLf};
        for (const std::string* symbolText : symbolTexts) {
            std::string fast, plain;
            const bool ok = pattern.DecodeSymbols(*symbolText, fast);
            ASSERT_EQ(ok, ReferenceDecode(pattern, *symbolText, plain)) << c.label;
            if (ok) {
                ASSERT_TRUE(test::SameBytes(fast, plain)) << c.label;
            }
        }
    }
}

// Lines are decoded several at a time across their breaks: a break of
// another shape at any place in such a group, or a symbol cut by it, must
// come out as the plain decoder has it. Every two-letter reading of these
// symbols is a symbol, so a line read one byte off would still decode.
TEST(SymbolCodec, OddBreakAnywhereAmongShortLines)
{
    auto combos = [](std::size_t width) {
        std::string text;
        for (int k = 0; k < 16; ++k) {
            std::string symbol = std::string(1, static_cast<char>('a' + k / 4)) + static_cast<char>('a' + k % 4);
            symbol.resize(width, 'z');
            text += (k ? "," : "") + symbol;
        }
        return text;
    };
    std::mt19937 rng(77);
    const std::string bytes = test::RandomBytes(rng, 600, 0, 255);
    // What takes a break's place; `early`: the break comes one byte early,
    // cutting the line's last symbol.
    const struct {
        const char* replacement;
        bool early;
    } edits[] = {{"\r", false}, {"\n", false}, {"\r\n\n", false}, {" ", false},
                 {"\r\n ", false}, {"", false}, {"\r\n", true}};
    for (const std::size_t width : {2, 3, 4}) {
        for (const int wrap : {8 * static_cast<int>(width), 70}) {
            CryptPattern pattern;
            ASSERT_EQ(pattern.Build("c", combos(width)), 1);
            pattern.wrapWidth = wrap;
            const std::string encoded = Encode(pattern, bytes);
            std::size_t at = 0;
            for (int line = 0; line < 8; ++line) {
                at = encoded.find("\r\n", at + 1);
                for (const auto& edit : edits) {
                    std::string text = encoded;
                    if (edit.early)
                        text.replace(at - 1, 3, edit.replacement + encoded.substr(at - 1, 1));
                    else
                        text.replace(at, 2, edit.replacement);
                    std::string fast, plain;
                    const bool ok = pattern.DecodeSymbols(text, fast);
                    ASSERT_EQ(ok, ReferenceDecode(pattern, text, plain)) << width << " " << wrap << " " << line;
                    if (ok) {
                        ASSERT_TRUE(test::SameBytes(fast, plain)) << width << " " << wrap << " " << line;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace hushwrite
