// The default button and the cancel button that open a dialog's tab order.
#pragma once

#include <QDialog>
#include <QPushButton>

namespace hushwrite {

struct DialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
};

// Creates both in tab order, wired to the dialog's accept() and reject().
inline DialogButtons MakeDialogButtons(QDialog* dialog, const QString& okText, const QString& cancelText)
{
    auto* ok = new QPushButton(okText, dialog);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

}  // namespace hushwrite
