// Reading a whole field as a signed decimal integer, the way the options
// dialog accepts it: optional blanks and tabs around an optional sign and
// ASCII digits, nothing else.
#pragma once

#include <QString>

#include <optional>

namespace hushwrite {

// The value, or nullopt when the text is not such an integer. A value beyond
// what 32 bits hold comes back saturated at +-kDecimalTextLimit so that a
// range check refuses it as out of range rather than as not a number.
[[nodiscard]] std::optional<long long> ParseDecimalText(const QString& text);

inline constexpr long long kDecimalTextLimit = 1LL << 40;

}  // namespace hushwrite
