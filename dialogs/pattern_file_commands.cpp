#include "dialogs/pattern_file_commands.h"

#include "dialogs/dialog_texts.h"
#include "library/crypt_pattern_list.h"
#include "platform/messages.h"
#include "platform/qt/pane_text.h"

#include <QFile>

#include <string>
#include <vector>

namespace hushwrite {

using dialog_text::Tr;

namespace {

std::string LocalFileName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The CP932 name of a listed name. A name holding bytes that CP932 cannot
// decode does not convert back; the pattern shown under it is meant.
std::string CoreName(const CryptPatternList& library, const QString& name)
{
    std::string coreName;
    if (PaneTextToCore(name, coreName, nullptr))
        return coreName;
    for (long long k = 0; const CryptPattern* pattern = library.GetAt(k); ++k) {
        if (CoreTextToPane(pattern->patternName()) == name)
            return pattern->patternName();
    }
    return std::string();
}

}  // namespace

FileDialogRequest PatternFileRequest(const QString& caption)
{
    return FileDialogRequest{caption, Tr(dialog_text::kPatternFileFilter), Tr(dialog_text::kPatternFileName),
                             Tr(dialog_text::kPatternFileSuffix)};
}

void ImportPatterns(QWidget* parent, CryptPatternList& library, UiServices& ui)
{
    const std::optional<QString> path = ui.GetOpenFileName(parent, PatternFileRequest(Tr(dialog_text::kImportCaption)));
    if (!path)
        return;
    // A file that cannot be opened says nothing; a faulty line has said so itself.
    (void)library.ImportPatternFile(LocalFileName(*path), ui);
}

void ExportPatterns(QWidget* parent, CryptPatternList& library, UiServices& ui)
{
    const std::optional<ExportChoice> choice =
        ui.GetExportFile(parent, PatternFileRequest(Tr(dialog_text::kExportCaption)), library);
    if (!choice)
        return;
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(choice->names.size()));
    for (const QString& name : choice->names)
        names.push_back(CoreName(library, name));
    if (library.ExportPatternFile(LocalFileName(choice->path), names) != 1)
        ui.ShowMessage(MessageText(Msg::ExportFailed));
}

}  // namespace hushwrite
