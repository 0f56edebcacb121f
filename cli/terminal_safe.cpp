#include "cli/terminal_safe.h"

#include <cstdio>

namespace hushwrite::cli {

// Messages quote outside text (a pattern name from the armour's header, a
// file name): control characters in it must not act on the terminal (set its
// title, move the cursor, recolour or hide the rest), so they are written as
// codes. Line ends and tabs stay.
std::string TerminalSafe(std::string_view utf8)
{
    std::string safe;
    safe.reserve(utf8.size());
    char code[8];
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const auto c = static_cast<unsigned char>(utf8[k]);
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
            std::snprintf(code, sizeof code, "\\x%02X", c);
            safe += code;
        } else if (c == 0xC2 && k + 1 < utf8.size() && static_cast<unsigned char>(utf8[k + 1]) <= 0x9F &&
                   static_cast<unsigned char>(utf8[k + 1]) >= 0x80) {
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned char>(utf8[++k]));
            safe += code;
        } else {
            safe += static_cast<char>(c);
        }
    }
    return safe;
}

}  // namespace hushwrite::cli
