// The edge between the window's Unicode texts (LF line ends) and the core's
// CP932 byte strings (CR LF line ends).
#pragma once

#include <QString>

#include <string>
#include <string_view>

class QTextDocument;

namespace hushwrite {

// The text of a pane or a many-line field as the user typed or pasted it,
// with LF line ends. Qt's own plain text turns a no-break space into a space
// and U+2028 into a line end; a text other than the one shown would then be
// enciphered without a word, where the conversion below refuses them.
QString PaneText(const QTextDocument& document);

// Unicode to CP932 with CR LF; false, with `error` a sentence for the user,
// when a character cannot be carried or the text holds a NUL. Nothing is
// ever replaced.
[[nodiscard]] bool PaneTextToCore(const QString& text, std::string& out, QString* error);

// CP932 (any line ends) to Unicode with LF; undecodable bytes become U+FFFD.
QString CoreTextToPane(std::string_view text);

// The same two ways with line breaks left as they are, for a text that is
// not one of lines (a password).
[[nodiscard]] bool UnicodeToCore(const QString& text, std::string& out, QString* error);
// UnicodeToCore for a password: a refusal names the place, not the character.
[[nodiscard]] bool PasswordToCore(const QString& text, std::string& out, QString* error);
QString CoreToUnicode(std::string_view text);

// A CP932 message of the core, for a message box.
QString CoreMessage(std::string_view text);

}  // namespace hushwrite
