#include "dialogs/folder_entering_file_dialog.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace hushwrite {

namespace {

// "*.*" stands for every file where the pattern files come from, while Qt's
// dialog would pass over names without a dot, which many text files on Linux
// have. The label is kept and the dialog is given "*" to match with.
void SetNameFilter(QFileDialog& dialog, const QString& filter)
{
    const QString everyFile = QStringLiteral("(*.*)");
    if (!filter.endsWith(everyFile)) {
        dialog.setNameFilter(filter);
        return;
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilter(filter + QStringLiteral(" (*)"));
}

}  // namespace

FolderEnteringFileDialog::FolderEnteringFileDialog(QWidget* parent, const FileDialogRequest& request,
                                                   AcceptMode mode)
    : QFileDialog(parent, request.caption)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    SetNameFilter(*this, request.filter);
    setAcceptMode(mode);
    setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
    setDefaultSuffix(request.defaultSuffix);
    selectFile(request.initialName);
}

void FolderEnteringFileDialog::accept()
{
    if (!EnterChosenFolder())
        QFileDialog::accept();
}

bool FolderEnteringFileDialog::EnterChosenFolder()
{
    // Qt's dialog puts the default suffix on a typed relative name before it
    // looks for a folder of that name, and looks in the process's working
    // folder, so "sub" would come out as "sub.ptf"; the suffix is left out
    // while the choice is read.
    const QString suffix = defaultSuffix();
    setDefaultSuffix(QString());
    const QStringList chosen = selectedFiles();
    const bool intoFolder = !chosen.isEmpty() && QFileInfo(chosen.constFirst()).isDir();
    if (intoFolder) {
        QFileDialog::accept();  // moves into the folder; the dialog stays open
        // The folder's name has done its work: the field waits for a file's
        // name. Qt's completion takes the emptied field for the folder itself
        // and selects it, which would make the next name typed enter it again.
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->clear();
            if (auto* files = findChild<QAbstractItemView*>(QStringLiteral("listView")); files && files->selectionModel())
                files->selectionModel()->clearSelection();
        }
    }
    setDefaultSuffix(suffix);
    return intoFolder;
}

}  // namespace hushwrite
