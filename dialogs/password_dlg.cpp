#include "dialogs/password_dlg.h"

#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/single_line_field.h"
#include "library/crypt_pattern_list.h"
#include "platform/qt/pane_text.h"
#include "platform/qt/ui_services.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hushwrite {

using dialog_text::Tr;

CPasswordDlg::CPasswordDlg(QWidget* parent, CryptPatternList& library, UiServices& ui)
    : QDialog(parent), m_pLibrary(library), m_ui(ui)
{
    setObjectName(QStringLiteral("passwordDialog"));
    setWindowTitle(Tr(dialog_text::kPasswordCaption));
    setModal(true);

    // Created in tab order.
    const auto [ok, cancel] = MakeDialogButtons(this, Tr(dialog_text::kOk), Tr(dialog_text::kCancel));
    auto* group = new QGroupBox(Tr(dialog_text::kPasswordGroup), this);
    m_password = new QLineEdit(group);
    m_password->setObjectName(QStringLiteral("edit1003"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(group->title());  // a screen reader does not take it from the group
    m_password->setMinimumWidth(m_password->fontMetrics().averageCharWidth() * 32);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_password);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(group, 0, 0, Qt::AlignTop);
    layout->addLayout(buttons, 0, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A password is no text of lines: its line breaks stay as they are.
    m_shownPassword = CoreToUnicode(m_pLibrary.password);
    MakeSingleLineField(m_password, m_shownPassword);
    ok->setFocus();
}

void CPasswordDlg::accept()
{
    const QString text = m_password->text();
    if (text.isEmpty()) {
        m_ui.ShowMessageText(Tr(dialog_text::kPasswordRequired));
        return;
    }
    // Untouched, the password stays as it was, even bytes that do not come
    // back the same from Unicode or that CP932 gives no character.
    if (text == m_shownPassword) {
        QDialog::accept();
        return;
    }
    std::string password;
    QString error;
    if (!PasswordToCore(text, password, &error)) {
        m_ui.ShowMessageText(error);
        m_password->setFocus();
        return;
    }
    m_pLibrary.password = std::move(password);
    QDialog::accept();
}

}  // namespace hushwrite
