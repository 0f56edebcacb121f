// Every fixed Japanese text that the core shows to the user, as CP932 bytes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace hushwrite {

enum class Msg {
    InternalSettingError,      // 内部設定エラー
    PatternNameTooLong,        // %d: the longest name in bytes
    PatternTooFewSymbols,      // %d: the number of symbols
    PatternWidthsDiffer,
    NotArmoured,               // %s, %s: the two markers
    BadSelection,
    PatternNotRegistered,      // %s: the name
    DecodeFailed,
    PatternFileLineError,        // %d: line
    PatternFileLineErrorReason,  // %d: line, %s: the reason
    NoPassword,
    ExportFailed,
    PatternNameEmpty,
    PatternLineBreak,
    PatternChangesInUnicode,
};

// The message in CP932, converted once from the UTF-8 source text.
const std::string& MessageText(Msg id);

// One argument of FormatMessage: an integer for %d or a CP932 text for %s.
class MessageArg {
public:
    MessageArg(int value) : text_(std::to_string(value)) {}
    MessageArg(std::string_view value) : text_(value) {}
    MessageArg(const char* value) : text_(value) {}
    MessageArg(const std::string& value) : text_(value) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Fills the %d and %s placeholders of a message in order. Arguments are
// inserted as they are, never read as format strings.
std::string FormatMessage(Msg id, std::initializer_list<MessageArg> args = {});

}  // namespace hushwrite
