// The fast symbol encoder and decoder behind CryptPattern. Tables are built
// once per call from the pattern; the loops keep their state in locals.
#pragma once

#include "engine/crypt_pattern.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hushwrite {

class SymbolEncoder {
public:
    explicit SymbolEncoder(const CryptPattern& pattern);

    // Exact output length for `count` bytes encoded from a fresh line.
    std::size_t EncodedSize(std::size_t count) const;

    // Writes the symbols of `count` bytes at `out` and returns the end.
    // Successive calls continue the same symbol text (line position is kept).
    char* Encode(const unsigned char* bytes, std::size_t count, char* out);

private:
    std::size_t width_;
    std::size_t bytesPerLine_;
    std::size_t inLine_ = 0;
    std::uint16_t pairs1_[256];    // width 1: the two symbols of each byte
    std::vector<char> pairs_;      // wider: 2 * width bytes per byte value
};

class SymbolDecoder {
public:
    explicit SymbolDecoder(const CryptPattern& pattern);
    [[nodiscard]] bool Decode(std::string_view symbolText, std::string& bytes) const;

private:
    bool DecodeWidth1(std::string_view text, std::string& bytes) const;
    bool DecodeWide(std::string_view text, std::string& bytes) const;

    const CryptPattern& pattern_;
    std::size_t width_;
};

}  // namespace hushwrite
