#include "app/about_dlg.h"

#include "platform/qt/ui_services.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace hushwrite {

CAboutDlg::CAboutDlg(QWidget* parent, UiServices& ui) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("バージョン情報"));

    // The icon is a flat button so it can be clicked; NoFocus keeps a click from pulling focus
    // away from OK.
    auto* icon = new QToolButton(this);
    icon->setObjectName(QStringLiteral("icon1015"));
    icon->setIcon(QIcon(QStringLiteral(":/icons/hushwrite.svg")));
    icon->setIconSize(QSize(32, 32));
    icon->setAutoRaise(true);
    icon->setFocusPolicy(Qt::NoFocus);
    connect(icon, &QToolButton::clicked, this, &CAboutDlg::OnIconClicked);

    auto* version = new QLabel(QStringLiteral("Hushwrite Version 1.0"), this);
    auto* notice = new QLabel(QStringLiteral("Copyright (C) 2026 The Hushwrite developers"), this);
    auto* wanted = new QLabel(QStringLiteral("おもしろい暗号パターンを募集しています\n"
                                             "できた暗号パターンは .ptf ファイルに出力して、\n"
                                             "プロジェクトの課題管理に添えてお寄せください"),
                              this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The icon spans rows 0 and 1 of column 0. The notice and the call for patterns span columns 1
    // and 2, below the version label and OK.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    layout->addWidget(notice, 1, 1, 1, 2);
    layout->addWidget(wanted, 2, 1, 1, 2);
    // SetFixedSize pins the dialog to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The focus is set once every widget is in place, so keys go to OK when the dialog opens.
    ok->setFocus();
}

void CAboutDlg::OnIconClicked()
{
    // The box stays open.
    m_ui.ShowMessageText(QStringLiteral("ここを押しても何もいいことはないよ"));
}

}  // namespace hushwrite
