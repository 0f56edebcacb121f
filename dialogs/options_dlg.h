// The options dialog: AutoCopy, GoTop and the wrap width of enciphered text.
#pragma once

#include "library/settings_file.h"

#include <QDialog>

class QCheckBox;

namespace hushwrite {

class StepLineEdit;
class UiServices;

class COptionsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinCrLen = 20;
    static constexpr int kMaxCrLen = 256;

    // Edits `options` in place on OK; Cancel, Escape and the close box change nothing.
    COptionsDlg(QWidget* parent, ConversionOptions& options, UiServices& ui);

    void accept() override;  // OnOK

private:
    ConversionOptions& m_options;
    UiServices& m_ui;
    QCheckBox* m_autoCopy = nullptr;  // 1011
    StepLineEdit* m_crLen = nullptr;  // 1012, with the up-down control 1013
    QCheckBox* m_goTop = nullptr;     // 1014
};

}  // namespace hushwrite
