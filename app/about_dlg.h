// The About box.
#pragma once

#include <QDialog>

namespace hushwrite {

class UiServices;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    CAboutDlg(QWidget* parent, UiServices& ui);

private:
    void OnIconClicked();

    // Held by reference: the UiServices passed in must outlive the dialog.
    UiServices& m_ui;
};

}  // namespace hushwrite
