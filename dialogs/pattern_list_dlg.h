// The pattern manager: list, symbols, use, delete and add.
#pragma once

#include <QDialog>

class QListWidget;
class QPlainTextEdit;

namespace hushwrite {

class CryptPattern;
class CryptPatternList;
class UiServices;

class CPatternListDlg : public QDialog {
    Q_OBJECT
public:
    CPatternListDlg(QWidget* parent, CryptPatternList& library, UiServices& ui);

private:
    void FillList();
    void OnAdd();
    void OnDelete();
    void OnSelchangeList();
    void OnUse();

    // The pattern of the selected entry, or null.
    CryptPattern* SelectedPattern() const;

    CryptPatternList& m_pLibrary;
    UiServices& m_ui;
    QListWidget* m_list = nullptr;        // 1001
    QPlainTextEdit* m_detail = nullptr;   // 1007
};

}  // namespace hushwrite
