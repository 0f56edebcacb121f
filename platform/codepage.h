// Code page 932 (Windows Shift-JIS): the byte strings that every text of the
// core is made of, and the conversions at the Unicode edge of the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hushwrite::codepage {

// True for a byte that opens a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// First occurrence of `needle` in `text` at or after `from`, stepping over
// text character by character so that a match never begins on the second
// byte of a double-byte character. npos when there is none. An empty needle
// matches at `from`.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from = 0);

// Why a UTF-8 text could not be turned into CP932.
struct ConversionError {
    char32_t codePoint = 0;  // the refused character, or 0 for malformed UTF-8
    std::size_t line = 0;    // 1-based line of the input where it stands
    std::size_t column = 0;  // 1-based character position within that line

    // A sentence for the user, in UTF-8.
    std::string Describe() const;
    // The same for a password: its place only, as the character is part of
    // the secret (and the field showing it is masked).
    std::string DescribeInPassword() const;
};

// UTF-8 to CP932. A character that CP932 cannot carry, or a malformed UTF-8
// sequence, makes the conversion fail; nothing is ever replaced by '?'.
// Nine characters that Japanese text often carries in the JIS form of the
// same code (〜 U+301C, ¥ U+00A5, ‾ U+203E, — U+2014, ‖ U+2016, − U+2212,
// ¢, £, ¬) are taken as that code; they come back in CP932's own form
// (～, \, ~, ―, ∥, －, ￠, ￡, ￢), as with any other Shift-JIS program.
[[nodiscard]] bool Utf8ToCp932(std::string_view utf8, std::string& out, ConversionError* error = nullptr);

// CP932 to UTF-8. Bytes that form no CP932 character (deciphered garbage, a
// cut double-byte character) come out as U+FFFD so that the rest stays readable.
std::string Cp932ToUtf8(std::string_view cp932);

// Whether the text comes back byte for byte from a trip through Unicode (a
// pane, the clipboard). Bytes that form no CP932 character do not, nor does
// the second code of a character CP932 holds twice (the NEC-selected IBM
// extensions, rows 89 to 92, and some of row 13), which comes back as the
// first.
bool SurvivesUnicode(std::string_view cp932);

// The UTF-8 bytes of one code point (below U+110000).
std::string Utf8Of(char32_t codePoint);

// Every LF that no CR precedes becomes CR LF.
std::string LfToCrLf(std::string_view text);
// Every CR LF becomes LF; lone CRs stay.
std::string CrLfToLf(std::string_view text);

}  // namespace hushwrite::codepage
