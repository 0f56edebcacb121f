#include "platform/qt/pane_text.h"

#include "platform/codepage.h"
#include "platform/large_buffer.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextDocument>

#include <memory>

namespace hushwrite {

namespace {

bool IsPairAt(const QString& text, qsizetype k)
{
    return QChar::isHighSurrogate(text.at(k).unicode()) && k + 1 < text.size() &&
           QChar::isLowSurrogate(text.at(k + 1).unicode());
}

// Where text[index] stands, as the code page's errors name a place: line,
// and character within the line (a surrogate pair is one character).
codepage::ConversionError PlaceOf(const QString& text, qsizetype index)
{
    codepage::ConversionError place;
    place.line = 1;
    place.column = 1;
    for (qsizetype k = 0; k < index; ++k) {
        if (IsPairAt(text, k)) {
            ++k;
            ++place.column;
        } else if (text.at(k) == u'\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

// The first surrogate without its partner, and where it stands.
codepage::ConversionError LoneSurrogate(const QString& text)
{
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (IsPairAt(text, k)) {
            ++k;
        } else if (text.at(k).isSurrogate()) {
            codepage::ConversionError error = PlaceOf(text, k);
            error.codePoint = text.at(k).unicode();
            return error;
        }
    }
    return {};
}

// As QString::fromUtf8(), into a string advised before it is written;
// UTF-16 never needs more units than UTF-8 has bytes.
QString Utf8ToUnicode(const std::string& utf8)
{
    QString text(static_cast<qsizetype>(utf8.size()), Qt::Uninitialized);
    AdviseHugePages(text.data(), utf8.size() * sizeof(QChar));
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = fromUtf8.appendToBuffer(text.data(), utf8);
    text.truncate(end - text.constData());
    return text;
}

}  // namespace

namespace {

bool ToCore(const QString& text, std::string& out, codepage::ConversionError& failure)
{
    // Through a buffer of our own rather than toUtf8(): a long text's buffer
    // is advised before it is written, and a lone surrogate, which toUtf8()
    // would write as '?', is refused like any character CP932 cannot carry.
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const auto room = static_cast<std::size_t>(toUtf8.requiredSpace(text.size()));
    const std::unique_ptr<char[]> utf8(new char[room > 0 ? room : 1]);
    AdviseHugePages(utf8.get(), room);
    const char* end = toUtf8.appendToBuffer(utf8.get(), text);
    if (toUtf8.hasError()) {
        failure = LoneSurrogate(text);
    } else if (codepage::Utf8ToCp932(std::string_view(utf8.get(), static_cast<std::size_t>(end - utf8.get())), out,
                                     &failure)) {
        return true;
    }
    out.clear();
    return false;
}

}  // namespace

bool UnicodeToCore(const QString& text, std::string& out, QString* error)
{
    codepage::ConversionError failure;
    if (ToCore(text, out, failure))
        return true;
    if (error)
        *error = QString::fromStdString(failure.Describe());
    return false;
}

bool PasswordToCore(const QString& text, std::string& out, QString* error)
{
    codepage::ConversionError failure;
    if (ToCore(text, out, failure))
        return true;
    if (error)
        *error = QString::fromStdString(failure.DescribeInPassword());
    return false;
}

bool PaneTextToCore(const QString& text, std::string& out, QString* error)
{
    // The core's texts end at their first NUL: what follows one would be
    // lost without a word.
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) {
        if (error) {
            const codepage::ConversionError place = PlaceOf(text, nul);
            *error = QStringLiteral("%1行目%2文字目にNUL文字 (U+0000) があります。NUL文字を含む文字列は変換できません。")
                         .arg(place.line)
                         .arg(place.column);
        }
        out.clear();
        return false;
    }
    std::string cp932;
    if (!UnicodeToCore(text, cp932, error)) {
        out.clear();
        return false;
    }
    out = codepage::LfToCrLf(cp932);
    return true;
}

QString CoreToUnicode(std::string_view text)
{
    return Utf8ToUnicode(codepage::Cp932ToUtf8(text));
}

QString CoreTextToPane(std::string_view text)
{
    return Utf8ToUnicode(codepage::CrLfToLf(codepage::Cp932ToUtf8(text)));
}

QString CoreMessage(std::string_view text)
{
    return CoreTextToPane(text);
}

QString PaneText(const QTextDocument& document)
{
    // Blocks are parted by U+2029 in the raw text; one typed or pasted
    // becomes such a parting itself, so every U+2029 is a line end.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

}  // namespace hushwrite
