// One-byte symbols many at a time with the processor's byte shuffles
// (SSSE3 to encode, AVX2 to decode), where it has them.
#pragma once

#include <cstddef>

namespace hushwrite::detail {

// Whether EncodeWidth1Wide may be called on this processor.
bool CanEncodeWidth1Wide();

// Writes the two symbols of each of `count` bytes (at least 16), high nibble
// first, at `out`; `symbols` holds the sixteen one-byte symbols.
void EncodeWidth1Wide(const unsigned char* symbols, const unsigned char* bytes, std::size_t count, char* out);

// A pattern's one-byte symbols as two sets of eight: a byte is symbol k of a
// set when bit k is in both the entry of its low nibble and that of its high
// nibble. A repeated symbol is left out, so that the first one answers.
struct Width1DecodeTables {
    unsigned char low[2][16];
    unsigned char high[2][16];
    explicit Width1DecodeTables(const unsigned char* symbols);
};

// Whether DecodeWidth1Wide may be called on this processor.
bool CanDecodeWidth1Wide();

// Decodes whole groups of sixteen pairs from the first `pairs` pairs of
// symbols into bytes at `out`; returns how many pairs it decoded, and sets
// `bad` when one of their symbols is none of the pattern's.
std::size_t DecodeWidth1Wide(const Width1DecodeTables& tables, const unsigned char* symbols, std::size_t pairs,
                             unsigned char* out, bool& bad);

// Decodes lines of `lineSymbols` symbols (an even number, at least 32), each
// followed by CR LF, from the first `lines` lines at `text` into bytes at
// `out`; stops before the first line that is not so or holds a symbol that is
// none of the pattern's (whose bytes may have been written) and returns how
// many it decoded. All `lines` lines must be readable and fit at `out`.
std::size_t DecodeWidth1Lines(const Width1DecodeTables& tables, const unsigned char* text, std::size_t lineSymbols,
                              std::size_t lines, unsigned char* out);

}  // namespace hushwrite::detail
