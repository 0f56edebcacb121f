/*
 * Tests the armour that CryptConverter puts around a pattern's enciphered symbols: a header naming
 * the pattern, then the body, then a trailer, each ended by CR LF. SetUp gives every test a
 * library holding the default pattern and one named Letters, with Normal current and one password
 * set. Armour encrypts with the library's current pattern, while DecryptArmour and ParseArmour
 * take the pattern named in the header. The cases check the layout against published RC4
 * ciphertexts, round trips, where markers may be found in surrounding text, and the numbered
 * results and messages ParseArmour gives in the order its checks run.
 */
#include "engine/crypt_converter.h"
#include "library/crypt_pattern_list.h"
#include "platform/messages.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

namespace hushwrite {
namespace {

using test::Sjis;

class CryptConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library.AddDefaultPattern();
        // Build returns 1 on success; sixteen one-letter symbols a to p, so each byte becomes two
        // letters, high nibble first.
        auto letters = std::make_unique<CryptPattern>();
        ASSERT_EQ(letters->Build("Letters", "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p"), 1);
        library.Add(std::move(letters));
        library.currentPattern = library.Find("Normal");
        library.password = "secret";
    }

    // EncryptToArmour stores wrap in the current pattern's wrapWidth, as ArmourLayout checks, so a
    // later Encrypt on that pattern breaks lines at the same width.
    std::string Armour(const std::string& text, int wrap = 70)
    {
        return converter.EncryptToArmour(library, text, wrap);
    }

    // The text left in errorText when either marker is missing; it quotes both the header marker
    // and the trailer.
    std::string NotArmoured() const
    {
        return Sjis("入力された文字列は暗号化された文字列ではありません。\n暗号化文字列は\""
                    "<!-- Hushwrite PatternID:\"で始まり、\"Hushwrite -->\"で終わります。");
    }

    CryptPatternList library;
    CryptConverter converter;
};

TEST_F(CryptConverterTest, ArmourLayout)
{
    library.currentPattern = library.Find("Letters");
    // "hi!" is three bytes, six letters; with a width of 4 the break comes after two bytes, so the
    // body's first CR LF is at index 4.
    const std::string armour = Armour("hi!", 4);
    // Encrypt here runs with wrapWidth 4, already stored by Armour, so this body is the one the
    // armour must hold.
    const std::string body = library.Find("Letters")->Encrypt("secret", "hi!");
    EXPECT_EQ(armour, "<!-- Hushwrite PatternID:Letters\r\n" + body + "\r\nHushwrite -->\r\n");
    EXPECT_EQ(body.find("\r\n"), 4u);
    EXPECT_EQ(library.Find("Letters")->wrapWidth, 4);  // the pattern keeps the width
}

// Fixed armour around known keystreams: the widely published RC4 examples
// ("Key" / "Plaintext", "Wiki" / "pedia", "Secret" / "Attack at dawn"),
// written in hexadecimal digits and in letters a-p, whole and wrapped.
TEST_F(CryptConverterTest, ArmourOfPublishedRc4Examples)
{
    // In Letters each hexadecimal digit n becomes the letter a + n: BBF316E8 becomes llpdbgoi, and
    // a width of 8 breaks after those eight letters.
    const struct {
        const char* password;
        const char* text;
        const char* pattern;
        int wrap;
        const char* body;
    } cases[] = {
        {"Key", "Plaintext", "Normal", 70, "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "Normal", 70, "1021BF0420"},
        {"Secret", "Attack at dawn", "Normal", 70, "459448701A190F4FA514250A38D4"},
        {"Key", "Plaintext", "Letters", 8, "llpdbgoi\r\nnjeakpak\r\nnd"},
        {"Secret", "Attack at dawn", "Normal", 10, "459448701A\r\n190F4FA514\r\n250A38D4"},
    };
    // Each armour must also decrypt back to its text, so every case is a round trip as well as a
    // fixed layout.
    for (const auto& c : cases) {
        library.password = c.password;
        library.currentPattern = library.Find(c.pattern);
        const std::string armour = Armour(c.text, c.wrap);
        EXPECT_EQ(armour, std::string("<!-- Hushwrite PatternID:") + c.pattern + "\r\n" + c.body + "\r\nHushwrite -->\r\n")
            << c.text;
        EXPECT_EQ(converter.DecryptArmour(library, armour), c.text);
    }
}

TEST_F(CryptConverterTest, RoundTripsRandomTexts)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        // GetAt with round % 2 alternates between the library's two patterns; passwords of 1 to
        // 300 bytes, texts of 1 to 2000 and widths of 20 to 256 vary each round under a fixed
        // seed.
        library.currentPattern = library.GetAt(round % 2);
        library.password = test::RandomBytes(rng, 1 + rng() % 300);
        const std::string text = test::RandomBytes(rng, 1 + rng() % 2000);
        const std::string armour = Armour(text, 20 + static_cast<int>(rng() % 237));
        EXPECT_EQ(converter.IsArmoured(armour), 1);
        EXPECT_EQ(converter.DecryptArmour(library, armour), text);
    }
}

// IsArmoured returns 1 when both markers occur, in either order, and writes no errorText then; a
// missing trailer gives -1 with the not-armoured message, and the marker match is case sensitive.
TEST_F(CryptConverterTest, IsArmouredNeedsBothMarkersAnywhere)
{
    converter.errorText = "before";
    EXPECT_EQ(converter.IsArmoured("Hushwrite --> x <!-- Hushwrite PatternID:"), 1);
    EXPECT_EQ(converter.errorText, "before");
    EXPECT_EQ(converter.IsArmoured("<!-- Hushwrite PatternID:Normal\r\n00\r\n"), -1);
    EXPECT_EQ(converter.errorText, NotArmoured());
    EXPECT_EQ(converter.IsArmoured("<!-- HUSHWRITE PatternID:x\r\n00\r\nHushwrite -->"), -1);
}

TEST_F(CryptConverterTest, MarkerNeverMatchesFromASecondByte)
{
    // 0x83 0x3C is one double-byte character whose second byte is '<': the
    // header that seems to begin there is no header.
    const std::string text = "\x83<!-- Hushwrite PatternID:Normal\r\n00\r\nHushwrite -->\r\n";
    EXPECT_EQ(converter.IsArmoured(text), -1);
    // With 0x41 as second byte, 0x83 0x41 is one whole character, so the header after it starts on
    // a character boundary and is found.
    EXPECT_EQ(converter.IsArmoured("\x83\x41" + text.substr(1)), 1);
}

// Only the first armour is decrypted: the greeting before it, and the second armour and signature
// after it, are passed over.
TEST_F(CryptConverterTest, QuotedInAMailAndFollowedByASecondMessage)
{
    const std::string first = Armour("first message");
    const std::string second = Armour("second message");
    const std::string mail = "Hello,\r\nsee below.\r\n\r\n" + first + "\r\n" + second + "-- \r\nsignature\r\n";
    EXPECT_EQ(converter.DecryptArmour(library, mail), "first message");
}

// After each LF not followed by the trailer, three spaces, a tab or "> " is inserted; spaces are
// skipped by the decoder, while a tab or ">" is no symbol, so those decryptions fail with the
// decode-failure message.
TEST_F(CryptConverterTest, IndentedBodyLines)
{
    library.password = "pw";
    const std::string armour = Armour(std::string(200, 'q'));
    std::string spaced, tabbed, quoted;
    for (std::size_t k = 0; k < armour.size(); ++k) {
        spaced += armour[k];
        tabbed += armour[k];
        quoted += armour[k];
        if (armour[k] == '\n' && k + 1 < armour.size() && armour.compare(k + 1, 9, "Hushwrite") != 0) {
            spaced += "   ";
            tabbed += "\t";
            quoted += "> ";
        }
    }
    EXPECT_EQ(converter.DecryptArmour(library, spaced), std::string(200, 'q'));
    EXPECT_EQ(converter.DecryptArmour(library, tabbed), "");
    EXPECT_EQ(converter.errorText, Sjis("デコードに失敗しました。"));
    EXPECT_EQ(converter.DecryptArmour(library, quoted), "");
}

// ParseArmour returns -1 when a marker is missing, -2 for a malformed selection (LF-only line
// ends, empty body, trailer before header) and -3 for an unregistered name; an empty body with an
// unknown name still gives -2, so the shape is checked before the name.
TEST_F(CryptConverterTest, ParseResultsInTheirOrder)
{
    const std::string badSelection = Sjis("選択範囲が変です。");
    auto notRegistered = [](const std::string& name) {
        return Sjis("指定された暗号パターン\"") + name + Sjis("\"は登録されていません。");
    };
    // Worked cut: 64 n's are quoted whole; a megabyte of n's is quoted as its first 64 bytes and
    // an ellipsis; 63 n's then a double-byte character would split that character at byte 64, so
    // only the 63 n's precede the ellipsis.
    const struct {
        const char* label;
        std::string text;
        int result;
        std::string message;
        std::string body;
    } cases[] = {
        {"good", "x<!-- Hushwrite PatternID:Normal\r\nAB\r\nHushwrite -->\r\ny", 1, "", "AB"},
        {"LF line ends only", "<!-- Hushwrite PatternID:Normal\nAB\nHushwrite -->\n", -2, badSelection, ""},
        {"empty body", "<!-- Hushwrite PatternID:Normal\r\n\r\nHushwrite -->\r\n", -2, badSelection, ""},
        {"one symbol body", "<!-- Hushwrite PatternID:Normal\r\nA\r\nHushwrite -->\r\n", 1, "", "A"},
        {"empty name", "<!-- Hushwrite PatternID:\r\nAB\r\nHushwrite -->\r\n", -3, notRegistered(""), ""},
        {"unknown name", "<!-- Hushwrite PatternID:Other\r\nAB\r\nHushwrite -->\r\n", -3, notRegistered("Other"), ""},
        {"space before the name", "<!-- Hushwrite PatternID: Normal\r\nAB\r\nHushwrite -->\r\n", -3,
         notRegistered(" Normal"), ""},
        {"trailer before header", "Hushwrite -->\r\n<!-- Hushwrite PatternID:Normal\r\nAB\r\nHushwrite -->\r\n", -2,
         badSelection, ""},
        {"no trailer", "<!-- Hushwrite PatternID:Normal\r\nAB\r\n", -1, NotArmoured(), ""},
        {"empty body and unknown name", "<!-- Hushwrite PatternID:Zzz\r\n\r\nHushwrite -->", -2, badSelection, ""},
        // A name far longer than any pattern's is quoted in part, cut
        // between characters.
        {"name of 64 bytes", "<!-- Hushwrite PatternID:" + std::string(64, 'n') + "\r\nAB\r\nHushwrite -->", -3,
         notRegistered(std::string(64, 'n')), ""},
        {"name of a megabyte", "<!-- Hushwrite PatternID:" + std::string(1 << 20, 'n') + "\r\nAB\r\nHushwrite -->", -3,
         notRegistered(std::string(64, 'n') + Sjis("…")), ""},
        {"double-byte at the cut", "<!-- Hushwrite PatternID:" + std::string(63, 'n') + Sjis("名前") + "\r\nAB\r\nHushwrite -->",
         -3, notRegistered(std::string(63, 'n') + Sjis("…")), ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        CryptPattern* pattern = nullptr;
        // errorText is preset so a success that writes it is caught; on success text becomes the
        // body and pattern the one named Normal, and on failure text stays as given.
        converter.errorText = "unchanged";
        EXPECT_EQ(converter.ParseArmour(library, text, pattern), c.result) << c.label;
        if (c.result == 1) {
            EXPECT_EQ(text, c.body) << c.label;
            EXPECT_EQ(pattern, library.Find("Normal")) << c.label;
            EXPECT_EQ(converter.errorText, "unchanged") << c.label;
        } else {
            EXPECT_EQ(text, c.text) << c.label;
            EXPECT_EQ(converter.errorText, c.message) << c.label;
        }
    }
}

TEST_F(CryptConverterTest, DecryptFailures)
{
    // A body of one symbol parses, but a byte needs a pair of symbols, so decoding fails.
    EXPECT_EQ(converter.DecryptArmour(library, "<!-- Hushwrite PatternID:Normal\r\nA\r\nHushwrite -->\r\n"), "");
    EXPECT_EQ(converter.errorText, Sjis("デコードに失敗しました。"));
    // An unregistered name fails before any decoding, with the name quoted in the message.
    EXPECT_EQ(converter.DecryptArmour(library, "<!-- Hushwrite PatternID:Nope\r\nAB\r\nHushwrite -->\r\n"), "");
    EXPECT_EQ(converter.errorText, Sjis("指定された暗号パターン\"Nope\"は登録されていません。"));
}

TEST_F(CryptConverterTest, HeaderNamesThePatternNotTheCurrentOne)
{
    // The header, not the current pattern, picks the pattern: armour made with Letters decrypts
    // while Normal is current.
    library.currentPattern = library.Find("Letters");
    const std::string armour = Armour("via letters");
    library.currentPattern = library.Find("Normal");
    EXPECT_EQ(converter.DecryptArmour(library, armour), "via letters");
}

TEST_F(CryptConverterTest, OtherPasswordGivesOtherText)
{
    // Only inequality is checked: another password decrypts to other text with no failure
    // reported.
    const std::string armour = Armour("the plain text");
    library.password = "another";
    const std::string other = converter.DecryptArmour(library, armour);
    EXPECT_NE(other, "the plain text");
}

}  // namespace
}  // namespace hushwrite
