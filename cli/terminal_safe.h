// Text for a terminal that cannot act on it.
#pragma once

#include <string>
#include <string_view>

namespace hushwrite::cli {

// `utf8` with its control characters (C0 but line ends and tabs, DEL, C1)
// written as codes.
std::string TerminalSafe(std::string_view utf8);

}  // namespace hushwrite::cli
