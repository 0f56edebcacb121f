// User-interface services for widget tests: every message is recorded and
// answered at once, file dialogs take answers queued in advance.
#pragma once

#include "platform/qt/pane_text.h"
#include "platform/qt/ui_services.h"

#include <QFile>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace hushwrite::test {

// Stands in for the dialogs: messages are appended to messages, OK/Cancel boxes take the next
// queued answer, and file dialogs consume openAnswers or exportAnswers front to back, logging each
// request in requests.
class FakeUiServices : public UiServices {
public:
    MessageAnswer ShowMessage(std::string_view text, MessageButtons buttons) override
    {
        // Core text goes through CoreMessage and then ShowMessageText, so both kinds of message
        // land in one list.
        return ShowMessageText(CoreMessage(text), buttons);
    }
    MessageAnswer ShowMessageText(const QString& text, MessageButtons buttons) override
    {
        messages << text;
        // Runs before an answer is chosen, letting a test act while the box would be open.
        if (whileShown)
            whileShown();
        // OK-only boxes never consume a queued answer, so answers line up only with boxes that ask
        // a question.
        if (buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        // Once the queue runs out, every question is answered OK.
        if (answers.empty())
            return MessageAnswer::Ok;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<QString> GetOpenFileName(QWidget*, const FileDialogRequest& request) override
    {
        requests.push_back(request);
        // No answer queued counts as cancelled; a queued empty string also cancels, letting a test
        // cancel a later dialog after accepting an earlier one.
        if (openAnswers.isEmpty())
            return std::nullopt;
        const QString answer = openAnswers.takeFirst();
        if (answer.isEmpty())
            return std::nullopt;
        return std::make_optional(answer);
    }
    std::optional<ExportChoice> GetExportFile(QWidget*, const FileDialogRequest& request,
                                              const CryptPatternList&) override
    {
        requests.push_back(request);
        if (exportAnswers.empty())
            return std::nullopt;
        const ExportChoice answer = exportAnswers.front();
        exportAnswers.pop_front();
        if (answer.path.isEmpty())
            return std::nullopt;
        return std::make_optional(answer);
    }
    bool OpenDocument(const std::string& path) override
    {
        // Decoded with Qt's file-name encoding so tests can compare against QString paths.
        opened << QFile::decodeName(QByteArray::fromStdString(path));
        return openDocumentResult;
    }

    QStringList messages;                           // every message shown, in order
    std::function<void()> whileShown;               // runs as a message is shown
    std::deque<MessageAnswer> answers;              // for OK / Cancel boxes
    QStringList openAnswers;                  // an empty path: cancelled
    std::deque<ExportChoice> exportAnswers;   // an empty path: cancelled
    std::vector<FileDialogRequest> requests;
    QStringList opened;
    bool openDocumentResult = true;
};

}  // namespace hushwrite::test
