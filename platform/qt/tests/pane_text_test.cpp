/*
 * Checks PaneTextToCore and CoreTextToPane in both directions. A first group of fixed cases must
 * round-trip exactly. Lone surrogates must be refused with a message naming their line and column,
 * and the output must be emptied. Random texts, up to several million characters long, must give
 * the same bytes and text as Qt's own UTF-8 conversions followed by the codepage functions.
 */
#include "platform/qt/pane_text.h"
#include "platform/codepage.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace hushwrite {
namespace {

// fromUtf16 without a length reads up to the terminating null, so the empty case gives an empty
// QString.
QString Pane(const char16_t* text)
{
    return QString::fromUtf16(text);
}

TEST(PaneText, RoundTrips)
{
    struct Case {
        const char16_t* pane;
        std::string core;
    };
    const Case cases[] = {
        {u"", ""},
        {u"a\nb\n", "a\r\nb\r\n"},
        {u"\n\n", "\r\n\r\n"},
        {u"日本語\nｶﾅ", test::Sjis("日本語\r\nｶﾅ")},
        {u"tab\tand ~", "tab\tand ~"},
    };
    for (const Case& c : cases) {
        // Each failure is labelled with the pane text of the case that produced it.
        SCOPED_TRACE(QString::fromUtf16(c.pane).toStdString());
        std::string core;
        QString error;
        ASSERT_TRUE(PaneTextToCore(Pane(c.pane), core, &error)) << error.toStdString();
        EXPECT_EQ(test::ToHex(core), test::ToHex(c.core));
        // Converting back must give the very same pane text, so the CR LF added on the way in is
        // taken out again.
        EXPECT_EQ(CoreTextToPane(c.core), Pane(c.pane));
    }
}

// A surrogate without its partner cannot be carried either: it is refused,
// not written as '?', and named by its place like any other refusal.
TEST(PaneText, LoneSurrogatesAreRefused)
{
    struct Case {
        std::u16string pane;
        const char* message;
    };
    // In the third case the emoji's pair counts as one character, so the lone high surrogate after
    // it stands at column 2. In the fourth, the second high surrogate pairs with the low one,
    // which leaves the first alone at column 1.
    const Case cases[] = {
        {u"a\xD800" u"b", "1行目2文字目の文字「」(U+D800) はShift-JIS (CP932) で表せないため、変換できません。"},
        {u"ok\nx\xDC00", "2行目2文字目の文字「」(U+DC00) はShift-JIS (CP932) で表せないため、変換できません。"},
        {u"\U0001F600\xD83D", "1行目2文字目の文字「」(U+D83D) はShift-JIS (CP932) で表せないため、変換できません。"},
        {u"\xDBFF\xDBFF\xDFFF", "1行目1文字目の文字「」(U+DBFF) はShift-JIS (CP932) で表せないため、変換できません。"},
    };
    for (const Case& c : cases) {
        // A non-empty starting value shows that a refusal clears the output.
        std::string core = "stale";
        QString error;
        EXPECT_FALSE(PaneTextToCore(QString::fromUtf16(c.pane.data(), static_cast<qsizetype>(c.pane.size())), core,
                                    &error));
        EXPECT_EQ(error.toStdString(), c.message);
        EXPECT_TRUE(core.empty());
    }
}

// Both directions against Qt's own conversions, on random texts long enough
// that their buffers are advised for huge pages.
TEST(PaneText, SameAsQtsConversions)
{
    std::mt19937 rng(7);
    const char16_t alphabet[] = u"aZ09 \t\n\r~\\日本語ｶﾅ①ー㈱\u00A7\u0391";
    // std::size counts the array's terminating null, so the largest pick is size minus 2, and the
    // null is never drawn.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 2);
    // 3 << 20 is 3,145,728 characters.
    for (const std::size_t length : {std::size_t{1}, std::size_t{100}, std::size_t{3} << 20}) {
        QString pane;
        pane.reserve(static_cast<qsizetype>(length));
        for (std::size_t k = 0; k < length; ++k)
            pane += QChar(alphabet[pick(rng)]);
        std::string core;
        QString error;
        ASSERT_TRUE(PaneTextToCore(pane, core, &error)) << error.toStdString();
        std::string expected;
        const QByteArray utf8 = pane.toUtf8();
        ASSERT_TRUE(codepage::Utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                                          expected));
        // EXPECT_TRUE on == keeps a failure from printing multi-megabyte strings; the length alone
        // names the case.
        EXPECT_TRUE(core == codepage::LfToCrLf(expected)) << "length " << length;

        // Any bytes at all, undecodable ones included, come back as Qt decodes them.
        std::string bytes = core;
        // Every 97th byte from byte 0 on is overwritten with a random byte. For length 1, only
        // byte 0 changes.
        for (std::size_t k = 0; k < bytes.size(); k += 97)
            bytes[k] = static_cast<char>(rng());
        const std::string back = codepage::CrLfToLf(codepage::Cp932ToUtf8(bytes));
        EXPECT_TRUE(CoreTextToPane(bytes) == QString::fromUtf8(back.data(), static_cast<qsizetype>(back.size())))
            << "length " << length;
    }
}

}  // namespace
}  // namespace hushwrite
