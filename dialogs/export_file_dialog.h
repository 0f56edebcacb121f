// The save dialog of the pattern export, with the list of pattern names.
#pragma once

#include "platform/qt/ui_services.h"

#include <QFileDialog>

class QListWidget;

namespace hushwrite {

class CryptPatternList;

class ExportFileDialog : public QFileDialog {
    Q_OBJECT
public:
    ExportFileDialog(QWidget* parent, const FileDialogRequest& request, const CryptPatternList& library,
                     UiServices& ui);

    QString GetPathName() const;
    void accept() override;  // OnFileNameOK: refuses a name with nothing selected

    QStringList m_names;  // the chosen names, in the list's sorted order

private:
    const CryptPatternList& m_pLibrary;
    UiServices& m_ui;
    QListWidget* m_list = nullptr;  // 1019
};

}  // namespace hushwrite
