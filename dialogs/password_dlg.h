// The password dialog.
#pragma once

#include <QDialog>

class QLineEdit;

namespace hushwrite {

class CryptPatternList;
class UiServices;

class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    CPasswordDlg(QWidget* parent, CryptPatternList& library, UiServices& ui);

    void accept() override;  // OnOK

private:
    CryptPatternList& m_pLibrary;
    UiServices& m_ui;
    QLineEdit* m_password = nullptr;  // 1003
    QString m_shownPassword;          // what 1003 was filled with
};

}  // namespace hushwrite
