// Where the core's messages to the user go: a message box in the window, a
// line on standard error in the command line, a recorder in tests.
#pragma once

#include <string_view>

namespace hushwrite {

enum class MessageButtons { Ok, OkCancel };
enum class MessageAnswer { Ok, Cancel };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // `text` is CP932. Returns the button the user chose.
    virtual MessageAnswer ShowMessage(std::string_view text, MessageButtons buttons = MessageButtons::Ok) = 0;
};

}  // namespace hushwrite
