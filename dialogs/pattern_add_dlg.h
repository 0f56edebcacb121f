// The add-pattern dialog: a name and a pattern text, checked and built.
#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace hushwrite {

class CryptPatternList;
class UiServices;

class CPatternAddDlg : public QDialog {
    Q_OBJECT
public:
    CPatternAddDlg(QWidget* parent, CryptPatternList& library, UiServices& ui);

    void accept() override;  // OnOK

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CryptPatternList& m_pLibrary;
    UiServices& m_ui;
    QLineEdit* m_name = nullptr;          // 1006
    QPlainTextEdit* m_pattern = nullptr;  // 1007
};

}  // namespace hushwrite
