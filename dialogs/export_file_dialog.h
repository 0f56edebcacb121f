// The save dialog of the pattern export, with the list of pattern names.
#pragma once

#include "dialogs/folder_entering_file_dialog.h"
#include "platform/qt/ui_services.h"

#include <string>
#include <vector>

class QListWidget;

namespace hushwrite {

class CryptPatternList;

class ExportFileDialog : public FolderEnteringFileDialog {
    Q_OBJECT
public:
    ExportFileDialog(QWidget* parent, const FileDialogRequest& request, const CryptPatternList& library,
                     UiServices& ui);

    QString GetPathName() const;
    // OnFileNameOK: refuses a file name with nothing selected; a folder's
    // name goes on to the file dialog, which moves into the folder.
    void accept() override;

    std::vector<std::string> m_names;  // the chosen names (CP932), in the list's sorted order

private:
    const CryptPatternList& m_pLibrary;
    UiServices& m_ui;
    QListWidget* m_list = nullptr;  // 1019
};

}  // namespace hushwrite
