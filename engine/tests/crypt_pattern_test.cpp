/*
 * Tests CryptPattern: Build parses a name and a comma-separated list of sixteen symbols and
 * returns 1, or -1 with a message, and Encrypt and Decrypt join the RC4 cipher with the symbol
 * encoding. The Build table fixes which check wins when several apply. The cipher cases check that
 * Encrypt equals EncodeSymbols over one RC4 pass, that EncodedSize predicts the output length, and
 * how Decrypt treats NUL bytes and unknown symbols deep in long texts. Random patterns, passwords
 * and widths come from fixed seeds, so a failing round repeats.
 */
#include "engine/crypt_pattern.h"
#include "engine/rc4.h"
#include "platform/messages.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace hushwrite {
namespace {

using test::Sjis;

const char* const kLetters = "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p";

struct BuildCase {
    const char* label;
    std::string name;
    std::string text;
    int result;
    std::string message;  // expected message (CP932), or empty for success
    // The symbol width in bytes expected after a successful Build; unused on failure.
    int width;
};

// Each message has its limit of 16 formatted into it; MessagesCarryTheirNumbers pins the formatted
// wording.
std::string TooFew() { return FormatMessage(Msg::PatternTooFewSymbols, {16}); }
std::string Widths() { return MessageText(Msg::PatternWidthsDiffer); }
std::string NameLong() { return FormatMessage(Msg::PatternNameTooLong, {16}); }

TEST(CryptPatternBuild, CasesAndMessagesInTheirOrder)
{
    // Sixteen double-byte characters, joined by the loop into two-byte tokens, give a pattern of
    // width 2.
    const std::string kanji16 = Sjis("あいうえおかきくけこさしすせそた");
    std::string kanjiText;
    for (std::size_t k = 0; k < kanji16.size(); k += 2)
        kanjiText += (k ? "," : "") + kanji16.substr(k, 2);
    // Rules the table fixes: empty tokens are dropped; tokens past the sixteenth are ignored
    // whatever their width; "a,bb" reports differing widths rather than too few symbols; a space
    // after a comma makes " b" two bytes wide; the name limit is 16 bytes (eight double-byte
    // characters pass, nine fail) and is checked before the text; tabs stay in tokens; repeats are
    // accepted.
    const BuildCase cases[] = {
        {"width 1", "x", kLetters, 1, "", 1},
        {"width 2", "x", "aa,bb,cc,dd,ee,ff,gg,hh,ii,jj,kk,ll,mm,nn,oo,pp", 1, "", 2},
        {"double-byte symbols", "x", kanjiText, 1, "", 2},
        {"extra commas", "x", ",,a,b,,c,d,e,f,g,h,i,j,k,l,m,n,o,p,,", 1, "", 1},
        {"seventeen tokens of mixed width", "x", std::string(kLetters) + ",qqq,r", 1, "", 1},
        {"fifteen tokens", "x", "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o", -1, TooFew(), 0},
        {"space after each comma", "x", "a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p", -1, Widths(), 0},
        {"widths 1 and 2", "x", "a,bb", -1, Widths(), 0},
        {"two tokens of width 1", "x", "a,b", -1, TooFew(), 0},
        {"single comma", "x", ",", -1, TooFew(), 0},
        {"empty text", "x", "", -1, TooFew(), 0},
        {"name of 16 bytes", "0123456789abcdef", kLetters, 1, "", 1},
        {"name of eight double-byte characters", Sjis("あいうえおかきく"), kLetters, 1, "", 1},
        {"name of 17 bytes beats a bad text", "0123456789abcdefg", "a,bb", -1, NameLong(), 0},
        {"name of nine double-byte characters", Sjis("あいうえおかきくけ"), kLetters, -1, NameLong(), 0},
        {"empty name builds", "", kLetters, 1, "", 1},
        {"repeated symbols are accepted", "x", "a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a", 1, "", 1},
        {"tabs stay in tokens", "x", "\ta,\tb,\tc,\td,\te,\tf,\tg,\th,\ti,\tj,\tk,\tl,\tm,\tn,\to,\tp", 1, "", 2},
    };
    for (const auto& c : cases) {
        CryptPattern pattern;
        // Preset so that a successful Build that writes the message is caught.
        std::string message = "untouched";
        EXPECT_EQ(pattern.Build(c.name, c.text, &message), c.result) << c.label;
        if (c.result == 1) {
            EXPECT_EQ(message, "untouched") << c.label;
            EXPECT_EQ(pattern.symbolWidth(), c.width) << c.label;
            EXPECT_EQ(pattern.patternName(), c.name) << c.label;
        } else {
            EXPECT_EQ(message, c.message) << c.label;
        }
    }
}

// A missing name or text, passed as std::nullopt, fails with the internal-setting error message.
TEST(CryptPatternBuild, MissingTextIsAnInternalError)
{
    CryptPattern pattern;
    std::string message;
    EXPECT_EQ(pattern.Build(std::nullopt, kLetters, &message), -1);
    EXPECT_EQ(message, Sjis("内部設定エラー"));
    EXPECT_EQ(pattern.Build("x", std::nullopt, &message), -1);
    EXPECT_EQ(pattern.Build("x", "a,b"), -1);  // no message buffer: silent
}

TEST(CryptPatternBuild, MessagesCarryTheirNumbers)
{
    EXPECT_EQ(TooFew(), Sjis("暗号パターン文字列が足りません。暗号パターン文字列は16個必要です。"));
    EXPECT_EQ(NameLong(), Sjis("暗号パターン名が長すぎます。暗号パターン名は最大16バイトです。"));
}

TEST(CryptPattern, PatternTextDropsExtraCommasAndTokens)
{
    CryptPattern pattern;
    // GetPatternText rejoins only the sixteen kept symbols with single commas, dropping the empty
    // tokens and the seventeenth q, so building again from it gives the same symbols.
    ASSERT_EQ(pattern.Build("x", ",a,,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,,"), 1);
    EXPECT_EQ(pattern.GetPatternText(), kLetters);
    CryptPattern again;
    ASSERT_EQ(again.Build(pattern.patternName(), pattern.GetPatternText()), 1);
    EXPECT_EQ(again.symbols(), pattern.symbols());
    // A newly built pattern has a wrapWidth of 60.
    EXPECT_EQ(pattern.wrapWidth, 60);
}

TEST(CryptPattern, EncryptDecryptRoundTripsOverRandomTextsAndPatterns)
{
    std::mt19937 rng(42);
    const std::string kanji = Sjis("暗号化文字列漢字仮名");
    for (int round = 0; round < 300; ++round) {
        // Widths cycle from 1 to 4; the first character, 'A' + k + (round % 3) * 16, differs for
        // each k, which keeps the sixteen symbols distinct.
        const int width = 1 + round % 4;
        // Sixteen distinct symbols: a distinct first character, then filler
        // that mixes ASCII, tabs and double-byte characters.
        std::string text;
        for (int k = 0; k < 16; ++k) {
            std::string symbol(1, static_cast<char>('A' + k + (round % 3) * 16));
            while (static_cast<int>(symbol.size()) < width) {
                // On odd rounds with two or more bytes still to fill, two bytes at 2 * (k % 5),
                // one whole double-byte character, are added; otherwise a tab or '[' + k.
                if (width - symbol.size() >= 2 && round % 2)
                    symbol += kanji.substr(2 * (k % 5), 2);
                else
                    symbol += (k % 3 == 0) ? '\t' : static_cast<char>('[' + k);
            }
            text += (k ? "," : "") + symbol;
        }
        CryptPattern pattern;
        ASSERT_EQ(pattern.Build("p", text), 1) << text;
        // Widths from -20 to 279, so zero and negative widths are encoded too.
        pattern.wrapWidth = static_cast<int>(rng() % 300) - 20;
        const std::string password = test::RandomBytes(rng, 1 + rng() % 400);
        const std::string plain = test::RandomBytes(rng, 1 + rng() % 3000);
        const std::string symbols = pattern.Encrypt(password, plain);
        // EncodedSize must predict the exact length, line breaks included.
        EXPECT_EQ(symbols.size(), pattern.EncodedSize(plain.size()));
        EXPECT_EQ(pattern.Decrypt(password, symbols), plain) << "round " << round;
    }
}

TEST(CryptPattern, DecryptCutsAtTheFirstNulAndFailsOnLeadingNul)
{
    CryptPattern pattern;
    ASSERT_EQ(pattern.Build("x", kLetters), 1);
    // Enciphering a text with NUL bytes in it gives cipher bytes whose
    // deciphering holds that NUL.
    const std::string middle = std::string("abc") + '\0' + "def";
    EXPECT_EQ(pattern.Decrypt("pw", pattern.Encrypt("pw", middle)), "abc");
    // A NUL at byte 0 leaves nothing, the same result as a body of only spaces and line breaks.
    const std::string leading = std::string(1, '\0') + "def";
    EXPECT_EQ(pattern.Decrypt("pw", pattern.Encrypt("pw", leading)), "");
    EXPECT_EQ(pattern.Decrypt("pw", " \r\n  \r\n"), "");
}

// Symbols over a kilobyte wide are encoded straight into the output rather
// than through the slices in cache.
TEST(CryptPattern, VeryWideSymbolsRoundTrip)
{
    std::string text;
    // Sixteen symbols of 1100 repeated letters, so each byte encodes to 2200 bytes.
    for (int k = 0; k < 16; ++k)
        text += (k ? "," : "") + std::string(1100, static_cast<char>('a' + k));
    CryptPattern pattern;
    ASSERT_EQ(pattern.Build("wide", text), 1);
    std::mt19937 rng(8);
    const std::string plain = test::RandomBytes(rng, 600);
    const std::string symbols = pattern.Encrypt("pw", plain);
    EXPECT_EQ(symbols.size(), pattern.EncodedSize(plain.size()));
    EXPECT_TRUE(test::SameBytes(pattern.Decrypt("pw", symbols), plain));
}

// The text is deciphered piece by piece: a NUL far in still cuts it, and an
// unknown symbol after the NUL still fails the whole text.
TEST(CryptPattern, LongTextCutsAtALateNulAndStillChecksTheRest)
{
    CryptPattern pattern;
    ASSERT_EQ(pattern.Build("x", kLetters), 1);
    std::mt19937 rng(5);
    std::string plain = test::RandomBytes(rng, 100000);
    // Byte 70000 of 100000 is NUL, so Decrypt must return exactly the first 70000 bytes.
    plain[70000] = '\0';
    std::string symbols = pattern.Encrypt("pw", plain);
    EXPECT_TRUE(test::SameBytes(pattern.Decrypt("pw", symbols), plain.substr(0, 70000)));
    // 'z' is none of the sixteen letters; ten bytes from the end, far past the NUL, it still
    // empties the result.
    symbols[symbols.size() - 10] = 'z';
    EXPECT_EQ(pattern.Decrypt("pw", symbols), "");
}

// Encrypt works in slices, each line carried on into the next slice: the
// result is the symbols of the whole keystream-XORed text encoded at once.
TEST(CryptPattern, EncryptInSlicesMatchesOneEncoding)
{
    const struct {
        const char* pattern;
        int wrapWidths[3];
    } cases[] = {
        {kLetters, {1, 70, 105}},
        {"aa,bb,cc,dd,ee,ff,gg,hh,ii,jj,kk,ll,mm,nn,oo,pp", {4, 70, 150}},
        {"ka-,ki-,ku-,ke-,ko-,sa.,si.,su.,se.,so.,ta!,ti!,tu!,te!,to!,na?", {6, 70, 210}},
        {"aaaa,bbbb,cccc,dddd,eeee,ffff,gggg,hhhh,iiii,jjjj,kkkk,llll,mmmm,nnnn,oooo,pppp", {8, 70, 260}},
    };
    std::mt19937 rng(21);
    const std::string plain = test::RandomBytes(rng, 50000);
    const std::string password = "slices";
    for (const auto& c : cases) {
        for (const int wrap : c.wrapWidths) {
            CryptPattern pattern;
            ASSERT_EQ(pattern.Build("s", c.pattern), 1);
            pattern.wrapWidth = wrap;
            // Rc4Init keys the state with the password bytes, and one Rc4Crypt over all 50000
            // bytes gives the cipher that the slices must reproduce.
            Rc4State state;
            Rc4Init(state, password.size(), reinterpret_cast<const unsigned char*>(password.data()));
            std::vector<unsigned char> cipher(plain.size());
            Rc4Crypt(state, plain.size(), reinterpret_cast<const unsigned char*>(plain.data()), cipher.data());
            EXPECT_TRUE(test::SameBytes(pattern.Encrypt(password, plain),
                                        pattern.EncodeSymbols(cipher.data(), cipher.size())))
                << c.pattern << " wrap " << wrap;
        }
    }
}

TEST(CryptPattern, WrongPasswordGivesOtherBytes)
{
    CryptPattern pattern;
    ASSERT_EQ(pattern.Build("x", kLetters), 1);
    const std::string symbols = pattern.Encrypt("right", "hello world");
    // Only inequality is checked; Decrypt reports no failure for a wrong password.
    const std::string other = pattern.Decrypt("wrong", symbols);
    EXPECT_NE(other, "hello world");
}

}  // namespace
}  // namespace hushwrite
