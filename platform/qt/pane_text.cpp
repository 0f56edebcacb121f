#include "platform/qt/pane_text.h"

#include "platform/codepage.h"

namespace hushwrite {

bool PaneTextToCore(const QString& text, std::string& out, QString* error)
{
    const QByteArray utf8 = text.toUtf8();
    std::string cp932;
    codepage::ConversionError failure;
    if (!codepage::Utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), cp932,
                               &failure)) {
        if (error)
            *error = QString::fromStdString(failure.Describe());
        out.clear();
        return false;
    }
    out = codepage::LfToCrLf(cp932);
    return true;
}

QString CoreTextToPane(std::string_view text)
{
    const std::string utf8 = codepage::CrLfToLf(codepage::Cp932ToUtf8(text));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString CoreMessage(std::string_view text)
{
    return CoreTextToPane(text);
}

}  // namespace hushwrite
