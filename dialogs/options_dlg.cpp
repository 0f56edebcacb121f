/*
 * Shows the conversion options in a modal dialog: two check boxes, and a wrap width field with an
 * up-down control, all filled from the ConversionOptions passed in. Nothing is written back until
 * accept() has parsed the width with ParseDecimalText and found it within kMinCrLen..kMaxCrLen.
 * Only then are all three values stored and the dialog closed, so a refused OK leaves both the
 * options and the dialog as they were.
 */
#include "dialogs/options_dlg.h"

#include "dialogs/decimal_text.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/single_line_field.h"
#include "dialogs/up_down_edit.h"
#include "platform/qt/ui_services.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace hushwrite {

using dialog_text::Tr;

namespace {

// 1 ticks; 2 is shown ticked too; anything else clears.
bool IsTicked(int value)
{
    // A stored 2 shows ticked, but accept() writes back only 1 or 0, so after OK a 2 becomes 1.
    return value == 1 || value == 2;
}

}  // namespace

COptionsDlg::COptionsDlg(QWidget* parent, ConversionOptions& options, UiServices& ui)
    : QDialog(parent), m_options(options), m_ui(ui)
{
    setObjectName(QStringLiteral("optionsDialog"));
    setWindowTitle(Tr(dialog_text::kOptionsCaption));
    setModal(true);

    // Created in tab order.
    const auto [ok, cancel] = MakeDialogButtons(this, Tr(dialog_text::kOk), Tr(dialog_text::kCancel));
    m_autoCopy = new QCheckBox(Tr(dialog_text::kAutoCopy), this);
    m_autoCopy->setObjectName(QStringLiteral("check1011"));
    auto* wrapLabel = new QLabel(Tr(dialog_text::kWrapWidth), this);
    wrapLabel->setObjectName(QStringLiteral("wrapWidthLabel"));
    m_crLen = new StepLineEdit(kMinCrLen, kMaxCrLen, this);
    m_crLen->setObjectName(QStringLiteral("edit1012"));
    // Wide enough for seven digits, more than the three kMaxCrLen needs, plus 12 pixels.
    m_crLen->setFixedWidth(m_crLen->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    wrapLabel->setBuddy(m_crLen);  // names the field for a screen reader
    auto* upDown = new UpDownControl(QStringLiteral("spin1013"), m_crLen, this);
    auto* unitLabel = new QLabel(Tr(dialog_text::kWrapUnit), this);
    m_goTop = new QCheckBox(Tr(dialog_text::kGoTop), this);
    m_goTop->setObjectName(QStringLiteral("check1014"));

    // Shown top to bottom: both boxes, then the wrap width under its label;
    // the tab order stays the order of creation.
    auto* wrapRow = new QHBoxLayout;
    wrapRow->setSpacing(2);
    wrapRow->addWidget(m_crLen);
    wrapRow->addWidget(upDown);
    wrapRow->addSpacing(4);
    wrapRow->addWidget(unitLabel);
    wrapRow->addStretch();

    auto* settings = new QVBoxLayout;
    settings->addWidget(m_autoCopy);
    settings->addWidget(m_goTop);
    settings->addSpacing(8);
    settings->addWidget(wrapLabel);
    settings->addLayout(wrapRow);
    settings->addStretch();

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addLayout(settings, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->setHorizontalSpacing(16);
    // SetFixedSize gives the dialog its layout's size hint and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_autoCopy->setChecked(IsTicked(m_options.m_bAutoCopy));
    MakeSingleLineField(m_crLen, QString::number(m_options.m_nCrLen));
    m_goTop->setChecked(IsTicked(m_options.m_bGoTop));
    ok->setFocus();
}

void COptionsDlg::accept()
{
    // Text too large for 32 bits comes back saturated, so "99999999999" gets the range message,
    // not the integer one.
    const std::optional<long long> crLen = ParseDecimalText(m_crLen->text());
    if (!crLen) {
        m_ui.ShowMessageText(Tr(dialog_text::kIntegerRequired));
        m_crLen->setFocus();
        m_crLen->selectAll();
        return;
    }
    if (*crLen < kMinCrLen || *crLen > kMaxCrLen) {
        m_ui.ShowMessageText(Tr(dialog_text::kWrapWidthRange));
        // Unlike the not-an-integer case, the text is left unselected when focus returns.
        m_crLen->deselect();
        m_crLen->setFocus();
        return;
    }
    m_options.m_bAutoCopy = m_autoCopy->isChecked() ? 1 : 0;
    // The cast cannot narrow, since the value was just checked to lie in 20..256.
    m_options.m_nCrLen = static_cast<int>(*crLen);
    m_options.m_bGoTop = m_goTop->isChecked() ? 1 : 0;
    QDialog::accept();
}

}  // namespace hushwrite
