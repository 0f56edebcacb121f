// The real message boxes, file dialogs and desktop handler.
#pragma once

#include "platform/qt/ui_services.h"

#include <QUrl>

#include <string>

namespace hushwrite {

class QtUiServices : public UiServices {
public:
    MessageAnswer ShowMessage(std::string_view text, MessageButtons buttons) override;
    MessageAnswer ShowMessageText(const QString& text, MessageButtons buttons) override;
    std::optional<QString> GetOpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<ExportChoice> GetExportFile(QWidget* parent, const FileDialogRequest& request,
                                              const CryptPatternList& library) override;
    bool OpenDocument(const std::string& path) override;
};

// A file: address for a path of the file system's bytes, each byte kept
// (a folder name that is not UTF-8 must not become U+FFFD).
QUrl LocalFileUrl(const std::string& path);

}  // namespace hushwrite
