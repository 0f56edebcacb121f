// Symbols many at a time with AVX-512's byte permutes, where the processor
// has them: symbols of one to four bytes are written for 32 bytes, or for
// whole lines in 64, at a time, and symbols of two to four bytes read 64 at a
// time, whatever the pattern.
#pragma once

#include "engine/crypt_pattern.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hushwrite::detail {

// What the decoder needs of a pattern.
struct WideSymbolTables {
    std::size_t width;
    // Symbol n's bit (n % 8) in set n / 8: set in low[k][set][x] when byte k
    // of the symbol has the low nibble x % 16, and in high[k][set][x] when it
    // has the high nibble x % 16. A byte of the text is symbol n's byte k
    // when the bit is in both; the sixteen entries repeat four times, so
    // that the bits above a nibble need not be cleared before a lookup.
    alignas(64) unsigned char low[4][2][64];
    alignas(64) unsigned char high[4][2][64];
    // Where byte k of symbol s lies in a group of 64 symbols, and the
    // symbols whose byte k lies past the group's first 128 bytes.
    alignas(64) unsigned char gather[4][64];
    std::uint64_t upper[4];

    explicit WideSymbolTables(const std::array<std::string, CryptPattern::kSymbolCount>& symbols);
};

// What the encoder needs of a pattern and its line length.
struct WideEncoderTables {
    std::size_t width;
    std::size_t bytesPerLine;
    // Byte k of symbol n at 16 * k + n; CR at 64 to 79 and LF at 80 to 95.
    alignas(64) unsigned char entries[128];
    // Where each byte that a group writes comes from: the nibble (the low
    // nibbles of the group's bytes, then the high ones) plus the offset of
    // its entry.
    struct Layout {
        std::size_t vectors = 0;
        std::size_t bytesIn = 0;
        std::size_t bytesOut = 0;
        alignas(64) unsigned char nibble[10][64] = {};
        alignas(64) unsigned char offset[10][64] = {};
    };
    // Thirty-two bytes within a line; and where a line holds 64 bytes or
    // fewer, as many whole lines as 64 bytes hold, each with its break.
    Layout run;
    Layout lines;

    WideEncoderTables(const std::array<std::string, CryptPattern::kSymbolCount>& symbols, std::size_t bytesPerLine);
};

// Whether the functions below may be called on this processor.
bool CanCodeWideSymbols();

// Writes the symbols of `count` bytes at `out`, high nibble first, with CR LF
// before a byte when `inLine` bytes of the line are written and the line is
// full; returns the end and leaves `inLine` where it stops.
char* EncodeWideSymbols(const WideEncoderTables& tables, const unsigned char* bytes, std::size_t count,
                        std::size_t& inLine, char* out);

// Decodes `pairs` pairs of symbols at `symbols` into bytes at `out`; false
// when one of them is none of the pattern's (the bytes are then of no use).
// A symbol that the pattern repeats decodes to its smallest index.
[[nodiscard]] bool DecodeWideSymbols(const WideSymbolTables& tables, const unsigned char* symbols, std::size_t pairs,
                                     unsigned char* out);

// Decodes lines of `lineBytes` bytes (whole pairs), each followed by CR LF,
// from the first `lines` lines at `text` into bytes at `out`; stops before the
// first line that is not so or holds a symbol that is none of the pattern's
// (whose bytes may have been written) and returns how many it decoded. All
// `lines` lines must be readable and fit at `out`.
std::size_t DecodeWideLines(const WideSymbolTables& tables, const unsigned char* text, std::size_t lineBytes,
                            std::size_t lines, unsigned char* out);

}  // namespace hushwrite::detail
