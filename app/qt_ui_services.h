// The real message boxes, file dialogs and desktop handler.
#pragma once

#include "platform/qt/ui_services.h"

namespace hushwrite {

class QtUiServices : public UiServices {
public:
    MessageAnswer ShowMessage(std::string_view text, MessageButtons buttons) override;
    MessageAnswer ShowMessageText(const QString& text, MessageButtons buttons) override;
    std::optional<QString> GetOpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<ExportChoice> GetExportFile(QWidget* parent, const FileDialogRequest& request,
                                              const CryptPatternList& library) override;
    bool OpenDocument(const QString& path) override;
};

}  // namespace hushwrite
