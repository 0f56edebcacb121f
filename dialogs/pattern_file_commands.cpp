/*
 * Runs the import and export of pattern definition files. Each command first asks UiServices for a
 * path through a file dialog set up by PatternFileRequest. It then turns the path into a local
 * file name and hands it to the library. Import ignores the library's result, while export reports
 * any result other than 1 as a failure message.
 */
#include "dialogs/pattern_file_commands.h"

#include "dialogs/dialog_texts.h"
#include "library/crypt_pattern_list.h"
#include "platform/messages.h"

#include <QFile>

#include <string>
#include <vector>

namespace hushwrite {

using dialog_text::Tr;

namespace {

std::string LocalFileName(const QString& path)
{
    // QFile::encodeName gives the path as the bytes QFile uses for local file names, which is what
    // the library's std::string based file calls receive.
    return QFile::encodeName(path).toStdString();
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
    // Only a return of exactly 1 counts as success; the names picked in the export dialog go along
    // with the path.
    if (library.ExportPatternFile(LocalFileName(choice->path), choice->names) != 1)
        ui.ShowMessage(MessageText(Msg::ExportFailed));
}

}  // namespace hushwrite
