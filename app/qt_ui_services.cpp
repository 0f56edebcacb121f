/*
 * Shows Qt message boxes, modal file dialogs and the desktop's file handler for the core. Each
 * dialog runs with exec(), and its answer becomes a MessageAnswer or an optional that is empty
 * when the user cancels.
 */
#include "app/qt_ui_services.h"

#include "dialogs/export_file_dialog.h"
#include "dialogs/folder_entering_file_dialog.h"
#include "platform/qt/pane_text.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace hushwrite {

MessageAnswer QtUiServices::ShowMessage(std::string_view text, MessageButtons buttons)
{
    // Converts the core's text with CoreMessage, then shows it exactly as ShowMessageText does.
    return ShowMessageText(CoreMessage(text), buttons);
}

MessageAnswer QtUiServices::ShowMessageText(const QString& text, MessageButtons buttons)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Hushwrite"), text,
                    buttons == MessageButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("messageBox"));
    // Messages carry outside text (a pattern name from a received armour, a
    // file name): shown as it is, never read as markup with links to follow.
    box.setTextFormat(Qt::PlainText);
    // Any result but Ok counts as Cancel.
    return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

std::optional<QString> QtUiServices::GetOpenFileName(QWidget* parent, const FileDialogRequest& request)
{
    FolderEnteringFileDialog dialog(parent, request, QFileDialog::AcceptOpen);
    // An accepted dialog with no selected file also gives nothing; otherwise only the first
    // selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<ExportChoice> QtUiServices::GetExportFile(QWidget* parent, const FileDialogRequest& request,
                                                        const CryptPatternList& library)
{
    ExportFileDialog dialog(parent, request, library, *this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Pairs the chosen path with the dialog's m_names.
    return ExportChoice{dialog.GetPathName(), dialog.m_names};
}

bool QtUiServices::OpenDocument(const std::string& path)
{
    return QDesktopServices::openUrl(LocalFileUrl(path));
}

QUrl LocalFileUrl(const std::string& path)
{
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"), QUrl::StrictMode);
}

}  // namespace hushwrite
