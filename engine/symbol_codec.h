// The fast symbol encoder and decoder behind CryptPattern. Tables are built
// once per call from the pattern; the loops keep their state in locals.
#pragma once

#include "engine/crypt_pattern.h"
#include "engine/symbols_avx512.h"
#include "engine/width1_wide.h"

#include <array>
#include <cstdint>
#include <memory>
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
    template <std::size_t PairWidth, std::size_t Stride>
    char* EncodeFixed(const unsigned char* bytes, std::size_t count, char* out);
    char* EncodeAnyWidth(const unsigned char* bytes, std::size_t count, char* out);

    std::size_t width_;
    std::size_t pairWidth_;
    std::size_t bytesPerLine_;
    std::size_t inLine_ = 0;
    // The two symbols of each byte value, high nibble first. Up to a pair
    // width of 16 an entry is padded to 2, 4, 8 or 16 bytes so that it is
    // written with one store; wider pairs are copied at their own length.
    std::size_t stride_ = 0;
    std::vector<unsigned char> pairs_;
    // Width 1 on processors with a byte shuffle: the sixteen symbols.
    bool wide_ = false;
    std::array<unsigned char, CryptPattern::kSymbolCount> singles_{};
    // Widths 1 to 4 on processors with AVX-512 byte permutes, in place of
    // the tables above.
    std::unique_ptr<detail::WideEncoderTables> wideTables_;
};

class SymbolDecoder {
public:
    explicit SymbolDecoder(const CryptPattern& pattern);

    [[nodiscard]] bool Decode(std::string_view symbolText, std::string& bytes) const;

    // Receives the decoded bytes in pieces of at most kChunk bytes, each a
    // multiple of 16 but the last; the piece may be changed in place.
    using ChunkSink = void (*)(void* context, unsigned char* bytes, std::size_t count);
    static constexpr std::size_t kChunk = 16 * 1024;
    // Same as Decode, handing the bytes to `sink` as they come. On failure
    // some pieces may already have been handed over.
    [[nodiscard]] bool Decode(std::string_view symbolText, ChunkSink sink, void* context) const;

private:
    struct Slot {
        std::uint64_t key;
        std::uint64_t value;  // symbol index, or kInvalid
    };

    template <class Lookup>
    [[nodiscard]] bool DecodeWith(const Lookup& lookup, std::string_view symbolText, ChunkSink sink, void* context) const;
    template <bool kTwoBytes>
    [[nodiscard]] bool DecodeKeyed(std::string_view symbolText, ChunkSink sink, void* context) const;
    [[nodiscard]] bool FindKey(std::size_t bytes);
    [[nodiscard]] bool BuildHash();

    const CryptPattern& pattern_;
    std::size_t width_;
    // No symbol holds CR, LF or space, so none of them ever decodes.
    bool guessRuns_ = false;
    // Width 1: the symbol index of each byte value, or kInvalid; and the
    // tables of the wide decoder where the processor has one.
    std::uint16_t nibbles_[256];
    std::unique_ptr<detail::Width1DecodeTables> wideTables_;
    // Widths 2 to 4 on processors with AVX-512 byte permutes.
    std::unique_ptr<detail::WideSymbolTables> wideSymbolTables_;
    // Widths 2 to 8: each symbol as a little-endian word.
    std::uint64_t words_[CryptPattern::kSymbolCount] = {};
    // Where in a symbol one byte (keyBytes_ 1) or two adjacent bytes (2)
    // tell the distinct symbols apart, and the candidate index for each key.
    std::size_t keyBytes_ = 0;
    std::size_t keyAt_ = 0;
    std::vector<std::uint8_t> candidates_;
    // Otherwise a symbol word is hashed by (word * multiplier_) >> 56 into a
    // table where the distinct symbols do not collide; failing that, or for
    // wider symbols, the plain path compares with each symbol.
    bool hashed_ = false;
    std::uint64_t multiplier_ = 0;
    std::vector<Slot> slots_;
};

}  // namespace hushwrite
