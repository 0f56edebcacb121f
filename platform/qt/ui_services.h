// Everything the window asks of the user or the desktop goes through this
// one interface: message boxes, file dialogs and opening documents. The
// application passes the real one in; tests pass one that answers in advance.
#pragma once

#include "platform/message_sink.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace hushwrite {

// What a file dialog is asked to show.
struct FileDialogRequest {
    QString caption;
    QString filter;           // e.g. "暗号パターン定義ファイル(*.ptf)"
    QString initialName;      // file name proposed at first
    QString defaultSuffix;    // added to a name typed without one
};

// The chosen file and pattern names of the export dialog.
struct ExportChoice {
    QString path;
    // The patterns' names as the library holds them (CP932), in the list's
    // sorted order: what the list shows may not convert back to them.
    std::vector<std::string> names;
};

class CryptPatternList;

class UiServices : public MessageSink {
public:
    // A message box with the caption "Hushwrite" and the warning icon; `text` is CP932.
    MessageAnswer ShowMessage(std::string_view text, MessageButtons buttons = MessageButtons::Ok) override = 0;
    // The same for a text already in Unicode (messages of the window itself).
    virtual MessageAnswer ShowMessageText(const QString& text, MessageButtons buttons = MessageButtons::Ok) = 0;

    // The platform's open-file dialog; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<QString> GetOpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // The save dialog with the list of pattern names to export; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<ExportChoice> GetExportFile(QWidget* parent, const FileDialogRequest& request,
                                                      const CryptPatternList& library) = 0;

    // Opens a local file with the desktop's handler; false when that failed.
    // The path is the file system's bytes, which need not be UTF-8.
    [[nodiscard]] virtual bool OpenDocument(const std::string& path) = 0;
};

}  // namespace hushwrite
