// A message sink that records what would have been shown.
#pragma once

#include "platform/message_sink.h"

#include <string>
#include <vector>

namespace hushwrite::test {

class MessageRecorder : public MessageSink {
public:
    MessageAnswer ShowMessage(std::string_view text, MessageButtons buttons) override
    {
        shown.emplace_back(text);
        return buttons == MessageButtons::OkCancel ? answer : MessageAnswer::Ok;
    }
    std::vector<std::string> shown;
    MessageAnswer answer = MessageAnswer::Ok;
};

}  // namespace hushwrite::test
