// One-byte symbols written sixteen input bytes at a time with the SSSE3
// byte shuffle, where the processor has it.
#pragma once

#include <cstddef>

namespace hushwrite::detail {

// Whether EncodeWidth1Wide may be called on this processor.
bool CanEncodeWidth1Wide();

// Writes the two symbols of each of `count` bytes (at least 16), high nibble
// first, at `out`; `symbols` holds the sixteen one-byte symbols.
void EncodeWidth1Wide(const unsigned char* symbols, const unsigned char* bytes, std::size_t count, char* out);

}  // namespace hushwrite::detail
