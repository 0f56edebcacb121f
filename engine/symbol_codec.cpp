#include "engine/symbol_codec.h"

#include "engine/symbols_avx512.h"
#include "engine/width1_wide.h"
#include "platform/large_buffer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hushwrite {

namespace {

// Decoded symbol values are the indices 0 to 15; this bit, above any byte,
// marks an unknown symbol. OR-ed into one flag it collects every error
// without a branch.
constexpr std::uint32_t kInvalid = 0x100;

bool IsSkipped(unsigned char c) { return c == '\r' || c == '\n' || c == ' '; }

// The first CR, LF or space at or after `p`, or `end`.
const unsigned char* FindSkipped(const unsigned char* p, const unsigned char* end)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i space = _mm_set1_epi8(' ');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                         _mm_cmpeq_epi8(v, space));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && !IsSkipped(*p))
        ++p;
    return p;
}

std::uint64_t LoadWord(const unsigned char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// Symbols are read little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "symbol keys are read little-endian");

// Lookups give a symbol's index, or kInvalid, by
//   Fast(p)  - p has at least 8 readable bytes,
//   Exact(p) - p has exactly the symbol's bytes,
// and the byte of a pair by Pair(p, error), p having 8 readable bytes after
// its second symbol's start; the pair's faults are OR-ed into `error`, which
// Failed() judges once per run.

// Indices or kInvalid OR-ed together: anything above a byte is a fault.
struct ValueErrors {
    static bool Failed(std::uint64_t error) { return (error >> 8) != 0; }
};

struct Width1Lookup : ValueErrors {
    static constexpr std::size_t width = 1;
    const std::uint16_t* nibbles;
    std::uint32_t Fast(const unsigned char* p) const { return nibbles[*p]; }
    std::uint32_t Exact(const unsigned char* p) const { return nibbles[*p]; }
    std::uint32_t Pair(const unsigned char* p, std::uint64_t& error) const
    {
        const std::uint32_t value = (nibbles[p[0]] << 4) | nibbles[p[1]];
        error |= value;
        return value;
    }
};

// Width 1 on long texts: both symbols of a byte index one table, whose
// entries are the byte or kInvalid alone, so that four of them OR-ed into a
// word are the four bytes unless one is a fault.
struct Width1PairLookup : Width1Lookup {
    const std::uint16_t* pairs;
    std::uint32_t Pair(const unsigned char* p, std::uint64_t& error) const
    {
        std::uint16_t two;
        std::memcpy(&two, p, 2);
        const std::uint32_t value = pairs[two];
        error |= value;
        return value;
    }
};

// Width 1 on processors that decode sixteen pairs at once (DecodePairs below).
struct Width1WideLookup : Width1Lookup {
    const detail::Width1DecodeTables* tables;
};

// Widths 2 to 4 on processors that decode 64 symbols at once: `Scalar`
// still finds the symbols cut by a skipped byte or near the text's end.
template <class Scalar>
struct WideLookup : Scalar {
    const detail::WideSymbolTables* tables;
};

// A symbol width known when compiling (strides and offsets become
// constants), or 0 for one known when running.
template <std::size_t kWidth>
struct FixedWidth {
    static constexpr std::size_t width = kWidth;
};
template <>
struct FixedWidth<0> {
    std::size_t width;
};

// Widths 2 to 8 where one byte, or two adjacent bytes, of a symbol tell the
// pattern's symbols apart: that key indexes a table of candidates, and the
// candidate is then compared with the whole text. When a pair fits in a
// word (widths up to 4), both symbols are compared at once.
template <bool kTwoBytes, bool kPairInWord, std::size_t kWidth = 0>
struct KeyLookup : FixedWidth<kWidth> {
    using FixedWidth<kWidth>::width;
    const std::uint8_t* candidates;
    const std::uint64_t* symbols;  // each symbol as a word
    const std::uint64_t* pairs;    // kPairInWord: both symbols of each byte
    std::uint64_t mask;            // a symbol's bytes in a word
    std::uint64_t pairMask;        // a pair's bytes in a word
    std::size_t at;                // where the key starts in a symbol

    std::uint32_t Candidate(const unsigned char* p) const
    {
        if (!kTwoBytes)
            return candidates[p[at]];
        std::uint16_t two;
        std::memcpy(&two, p + at, 2);
        return candidates[two];
    }
    std::uint32_t Check(std::uint64_t word, std::uint32_t index) const
    {
        return (word & mask) == symbols[index] ? index : kInvalid;
    }
    std::uint32_t Fast(const unsigned char* p) const { return Check(LoadWord(p), Candidate(p)); }
    std::uint32_t Exact(const unsigned char* p) const
    {
        std::uint64_t word = 0;
        std::memcpy(&word, p, width);
        return Check(word, Candidate(reinterpret_cast<const unsigned char*>(&word)));
    }
    std::uint32_t Pair(const unsigned char* p, std::uint64_t& error) const
    {
        const std::uint32_t high = Candidate(p);
        const std::uint32_t low = Candidate(p + width);
        const std::uint32_t value = (high << 4) | low;
        if (kPairInWord)
            error |= (LoadWord(p) ^ pairs[value]) & pairMask;
        else
            error |= ((LoadWord(p) & mask) ^ symbols[high]) | ((LoadWord(p + width) & mask) ^ symbols[low]);
        return value;
    }
    static bool Failed(std::uint64_t error) { return error != 0; }
};

// Widths 2 to 8 otherwise: a symbol read as a word is hashed into a table
// where the pattern's distinct symbols do not collide.
template <class Slot>
struct HashLookup : ValueErrors {
    const Slot* slots;
    std::uint64_t multiplier;
    std::uint64_t mask;
    std::size_t width;
    std::uint32_t Find(std::uint64_t key) const
    {
        const Slot& slot = slots[(key * multiplier) >> 56];
        return slot.key == key ? static_cast<std::uint32_t>(slot.value) : kInvalid;
    }
    std::uint32_t Fast(const unsigned char* p) const { return Find(LoadWord(p) & mask); }
    std::uint32_t Exact(const unsigned char* p) const
    {
        std::uint64_t key = 0;
        std::memcpy(&key, p, width);
        return Find(key);
    }
    std::uint32_t Pair(const unsigned char* p, std::uint64_t& error) const
    {
        const std::uint32_t value = (Fast(p) << 4) | Fast(p + width);
        error |= value;
        return value;
    }
};

// Compares with each symbol in turn: symbols wider than a word, or a
// pattern that none of the above fits.
struct PlainLookup : ValueErrors {
    const std::array<std::string, CryptPattern::kSymbolCount>* symbols;
    std::size_t width;
    std::uint32_t Fast(const unsigned char* p) const { return Exact(p); }
    std::uint32_t Exact(const unsigned char* p) const
    {
        for (std::uint32_t k = 0; k < CryptPattern::kSymbolCount; ++k) {
            if (std::memcmp((*symbols)[k].data(), p, width) == 0)
                return k;
        }
        return kInvalid;
    }
    std::uint32_t Pair(const unsigned char* p, std::uint64_t& error) const
    {
        const std::uint32_t value = (Exact(p) << 4) | Exact(p + width);
        error |= value;
        return value;
    }
};

// Four pairs from p on, written at out; p has 8 readable bytes after the
// fourth pair's second symbol starts.
template <class Lookup>
void FourPairs(const Lookup& lookup, const unsigned char* p, std::uint64_t& error, unsigned char* out)
{
    const std::size_t pairWidth = 2 * lookup.width;
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<unsigned char>(lookup.Pair(p + k * pairWidth, error));
}

// Width 1 with the pair table: one load covers all four.
void FourPairs(const Width1PairLookup& lookup, const unsigned char* p, std::uint64_t& error, unsigned char* out)
{
    const std::uint64_t word = LoadWord(p);
    const std::uint32_t b0 = lookup.pairs[word & 0xffff];
    const std::uint32_t b1 = lookup.pairs[(word >> 16) & 0xffff];
    const std::uint32_t b2 = lookup.pairs[(word >> 32) & 0xffff];
    const std::uint32_t b3 = lookup.pairs[word >> 48];
    error |= b0 | b1 | b2 | b3;
    const std::uint32_t four = b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
    std::memcpy(out, &four, 4);
}

// Whole pairs from `from` while the next pair starts at or before `last`
// and `out` has room: the hot loop, four bytes at a time, then one. The
// cursors are locals, and callers pass a local copy of the lookup, so that
// the stores through `out` cannot make the compiler reload them.
template <class Lookup>
__attribute__((always_inline)) inline void DecodePairs(const Lookup& lookup, const unsigned char*& from, const unsigned char* last, unsigned char*& out,
                 unsigned char* outEnd, std::uint64_t& error)
{
    const std::size_t pairWidth = 2 * lookup.width;
    const unsigned char* p = from;
    unsigned char* o = out;
    std::uint64_t e = 0;
    while (last - p >= static_cast<std::ptrdiff_t>(3 * pairWidth) && outEnd - o >= 4) {
        FourPairs(lookup, p, e, o);
        o += 4;
        p += 4 * pairWidth;
    }
    while (p <= last && o < outEnd) {
        *o++ = static_cast<unsigned char>(lookup.Pair(p, e));
        p += pairWidth;
    }
    from = p;
    out = o;
    error |= e;
}

// Width 1, wide: groups of sixteen pairs at once, then the rest one by one.
inline void DecodePairs(const Width1WideLookup& lookup, const unsigned char*& from, const unsigned char* last,
                        unsigned char*& out, unsigned char* outEnd, std::uint64_t& error)
{
    if (from <= last && out < outEnd) {
        const std::size_t pairs = std::min(static_cast<std::size_t>(last - from) / 2 + 1,
                                           static_cast<std::size_t>(outEnd - out));
        bool bad = false;
        const std::size_t done = detail::DecodeWidth1Wide(*lookup.tables, from, pairs, out, bad);
        from += 2 * done;
        out += done;
        if (bad)
            error |= kInvalid;
    }
    DecodePairs<Width1Lookup>(lookup, from, last, out, outEnd, error);
}

// Widths 2 to 4, wide: all the pairs at once.
template <class Scalar>
inline void DecodePairs(const WideLookup<Scalar>& lookup, const unsigned char*& from, const unsigned char* last,
                        unsigned char*& out, unsigned char* outEnd, std::uint64_t& error)
{
    if (from > last || out >= outEnd)
        return;
    const std::size_t pairWidth = 2 * lookup.width;
    const std::size_t pairs = std::min(static_cast<std::size_t>(last - from) / pairWidth + 1,
                                       static_cast<std::size_t>(outEnd - out));
    if (!detail::DecodeWideSymbols(*lookup.tables, from, pairs, out))
        error |= kInvalid;
    from += pairs * pairWidth;
    out += pairs;
}

// The pairs of one run of `length` symbols at `p` into `o`, which moves past
// them; false, and `o` unmoved, when a symbol is unknown.
template <class Lookup>
__attribute__((always_inline)) inline bool DecodeRun(const Lookup& lookup, std::size_t length, const unsigned char* p,
                                                     unsigned char*& o, unsigned char* outEnd)
{
    unsigned char* w = o;
    std::uint64_t error = 0;
    DecodePairs(lookup, p, p + length - 2 * lookup.width, w, outEnd, error);
    if (lookup.Failed(error))
        return false;
    o = w;
    return true;
}

// Lines of `length` symbols, each followed by CR LF: the usual shape, read
// without looking for the end of each run; moves `p` and `o` past them and
// returns whether there were any. `fastEnd` as in DecodeRuns.
template <class Lookup>
bool WholeLines(const Lookup& lookup, std::size_t length, const unsigned char*& p, const unsigned char* end,
                const unsigned char* fastEnd, unsigned char*& o, unsigned char* outEnd)
{
    const std::size_t perRun = length / (2 * lookup.width);
    const unsigned char* const start = p;
    while (static_cast<std::size_t>(end - p) >= length + 2 && p[length] == '\r' && p[length + 1] == '\n' &&
           p + length - lookup.width < fastEnd && static_cast<std::size_t>(outEnd - o) >= perRun &&
           DecodeRun(lookup, length, p, o, outEnd))
        p += length + 2;
    return p != start;
}

inline bool WholeLines(const Width1WideLookup& lookup, std::size_t length, const unsigned char*& p,
                       const unsigned char* end, const unsigned char*, unsigned char*& o, unsigned char* outEnd)
{
    if (length < 32 || length % 2 != 0)
        return false;
    const std::size_t lines = std::min(static_cast<std::size_t>(end - p) / (length + 2),
                                       static_cast<std::size_t>(outEnd - o) / (length / 2));
    // Runs that end otherwise than in CR LF go the plain way at once.
    if (lines == 0 || p[length] != '\r')
        return false;
    const std::size_t done = detail::DecodeWidth1Lines(*lookup.tables, p, length, lines, o);
    p += done * (length + 2);
    o += done * (length / 2);
    return done > 0;
}

template <class Scalar>
inline bool WholeLines(const WideLookup<Scalar>& lookup, std::size_t length, const unsigned char*& p,
                       const unsigned char* end, const unsigned char*, unsigned char*& o, unsigned char* outEnd)
{
    const std::size_t perRun = length / (2 * lookup.width);
    const std::size_t lines = std::min(static_cast<std::size_t>(end - p) / (length + 2),
                                       static_cast<std::size_t>(outEnd - o) / perRun);
    // Runs that end otherwise than in CR LF go the plain way at once.
    if (lines == 0 || p[length] != '\r')
        return false;
    const std::size_t done = detail::DecodeWideLines(*lookup.tables, p, length, lines, o);
    p += done * (length + 2);
    o += done * perRun;
    return done > 0;
}

// Runs of `length` bytes, each followed by skipped bytes, for as long as the
// text keeps that shape and `out` has room; returns whether any were read.
// A skipped byte inside such a run would be no symbol, so a clean decoding
// proves that the run ends where it was guessed to. Afterwards `from` is at
// the next run, past the skipped bytes.
template <class Lookup>
bool DecodeSameRuns(const Lookup& lookupRef, std::size_t length, const unsigned char*& from, const unsigned char* end,
                    const unsigned char* fastEnd, unsigned char*& out, unsigned char* outEnd)
{
    const Lookup lookup = lookupRef;
    const std::size_t perRun = length / (2 * lookup.width);
    const unsigned char* p = from;
    unsigned char* o = out;
    bool any = false;
    for (;;) {
        if (WholeLines(lookup, length, p, end, fastEnd, o, outEnd))
            any = true;
        if (!(static_cast<std::size_t>(end - p) > length && IsSkipped(p[length]) &&
              p + length - lookup.width < fastEnd && static_cast<std::size_t>(outEnd - o) >= perRun &&
              DecodeRun(lookup, length, p, o, outEnd)))
            break;
        p += length;
        while (p < end && IsSkipped(*p))
            ++p;
        any = true;
    }
    from = p;
    out = o;
    return any;
}

// Walks the symbol text run by run (the stretches between CR, LF and space)
// and hands out bytes in chunks; symbols are found by `Lookup` (above).
// With `guessRuns` (no symbol holds CR, LF or space) runs as long as the
// last one are read by DecodeSameRuns without a scan for their end.
template <class Lookup>
bool DecodeRuns(std::string_view text, std::size_t width, const Lookup& lookup, bool guessRuns,
                SymbolDecoder::ChunkSink sink, void* context)
{
    constexpr std::size_t kChunk = SymbolDecoder::kChunk;
    unsigned char buffer[kChunk];
    std::size_t filled = 0;
    std::uint32_t bad = 0;
    bool hasHigh = false;
    std::uint32_t high = 0;
    // A symbol cut by a skipped byte is gathered here.
    std::vector<unsigned char> carry(width);
    std::size_t carried = 0;

    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const unsigned char* p = begin;
    // Fast lookups read 8 bytes: symbols that start before `fastEnd` may use them.
    const unsigned char* const fastEnd = text.size() >= 8 ? end - 7 : begin;

    auto flush = [&]() {
        if (bad & kInvalid)
            return false;
        sink(context, buffer, filled);
        filled = 0;
        return true;
    };
    auto feed = [&](std::uint32_t value) {
        if (!hasHigh) {
            high = value;
            hasHigh = true;
            return true;
        }
        hasHigh = false;
        bad |= high | value;
        buffer[filled++] = static_cast<unsigned char>((high << 4) | (value & 15));
        return filled < kChunk || flush();
    };
    auto symbolAt = [&](const unsigned char* at) { return at < fastEnd ? lookup.Fast(at) : lookup.Exact(at); };
    const std::size_t pairWidth = 2 * width;
    auto pairs = [&](const unsigned char*& from, const unsigned char* last, unsigned char*& out,
                     std::uint64_t& error) {
        const Lookup local = lookup;
        DecodePairs(local, from, last, out, buffer + kChunk, error);
    };
    std::size_t guess = 0;

    while (p < end) {
        while (p < end && IsSkipped(*p))
            ++p;
        if (guess > 0) {
            unsigned char* out = buffer + filled;
            const bool any = DecodeSameRuns(lookup, guess, p, end, fastEnd, out, buffer + kChunk);
            filled = static_cast<std::size_t>(out - buffer);
            if (filled == kChunk && !flush())
                return false;
            if (any)
                continue;
            // Not the same shape: a run that failed was not kept and is read below.
        }
        const unsigned char* const runEnd = FindSkipped(p, end);
        const std::size_t runLength = static_cast<std::size_t>(runEnd - p);
        guess = guessRuns && carried == 0 && !hasHigh && runLength % pairWidth == 0 ? runLength : 0;
        if (carried > 0) {
            const std::size_t take = std::min(width - carried, static_cast<std::size_t>(runEnd - p));
            std::memcpy(carry.data() + carried, p, take);
            carried += take;
            p += take;
            if (carried < width)
                continue;
            carried = 0;
            if (!feed(lookup.Exact(carry.data())))
                return false;
        }
        if (hasHigh && static_cast<std::size_t>(runEnd - p) >= width) {
            if (!feed(symbolAt(p)))
                return false;
            p += width;
        }
        if (!hasHigh) {
            while (static_cast<std::size_t>(runEnd - p) >= pairWidth) {
                // Whole pairs whose second symbol may still be read 8 bytes wide.
                const std::ptrdiff_t reach = std::min(runEnd - p - static_cast<std::ptrdiff_t>(pairWidth),
                                                      fastEnd - p - static_cast<std::ptrdiff_t>(width) - 1);
                if (reach >= 0) {
                    unsigned char* out = buffer + filled;
                    std::uint64_t error = 0;
                    pairs(p, p + reach, out, error);
                    if (lookup.Failed(error))
                        bad |= kInvalid;
                    filled = static_cast<std::size_t>(out - buffer);
                    if (filled == kChunk && !flush())
                        return false;
                } else {
                    // Near the end of the text.
                    if (!feed(lookup.Exact(p)) || !feed(lookup.Exact(p + width)))
                        return false;
                    p += pairWidth;
                }
            }
            if (static_cast<std::size_t>(runEnd - p) >= width) {
                if (!feed(symbolAt(p)))
                    return false;
                p += width;
            }
        }
        const std::size_t rest = static_cast<std::size_t>(runEnd - p);
        std::memcpy(carry.data(), p, rest);
        carried = rest;
        p = runEnd;
    }
    if (carried > 0 || hasHigh)
        return false;
    return filled == 0 || flush();
}

// The sixteen symbols of a width-1 pattern, as bytes.
std::array<unsigned char, CryptPattern::kSymbolCount> SingleByteSymbols(const CryptPattern& pattern)
{
    std::array<unsigned char, CryptPattern::kSymbolCount> singles{};
    for (std::size_t k = 0; k < singles.size(); ++k)
        singles[k] = static_cast<unsigned char>(pattern.symbols()[k][0]);
    return singles;
}

void AppendChunk(void* context, unsigned char* bytes, std::size_t count)
{
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
}

}  // namespace

SymbolEncoder::SymbolEncoder(const CryptPattern& pattern)
    : width_(static_cast<std::size_t>(pattern.symbolWidth())), pairWidth_(2 * width_)
{
    // A line holds the fewest whole bytes whose symbols reach the wrap width;
    // at least one, also for a wrap width below 1.
    const long long perByte = 2 * static_cast<long long>(width_);
    const long long wrap = pattern.wrapWidth;
    bytesPerLine_ = wrap <= perByte ? 1 : static_cast<std::size_t>((wrap + perByte - 1) / perByte);

    const auto& symbols = pattern.symbols();
    if (width_ >= 1 && width_ <= 4 && detail::CanCodeWideSymbols()) {
        wideTables_ = std::make_unique<detail::WideEncoderTables>(symbols, bytesPerLine_);
        return;
    }

    stride_ = pairWidth_ <= 2 ? 2 : pairWidth_ <= 4 ? 4 : pairWidth_ <= 8 ? 8 : pairWidth_ <= 16 ? 16 : pairWidth_;
    pairs_.assign(256 * stride_, 0);
    for (std::size_t b = 0; b < 256; ++b) {
        unsigned char* entry = pairs_.data() + b * stride_;
        std::memcpy(entry, symbols[b >> 4].data(), width_);
        std::memcpy(entry + width_, symbols[b & 15].data(), width_);
    }
    if (width_ == 1 && detail::CanEncodeWidth1Wide()) {
        wide_ = true;
        singles_ = SingleByteSymbols(pattern);
    }
}

std::size_t SymbolEncoder::EncodedSize(std::size_t count) const
{
    if (count == 0)
        return 0;
    return pairWidth_ * count + 2 * ((count - 1) / bytesPerLine_);
}

template <std::size_t PairWidth, std::size_t Stride>
char* SymbolEncoder::EncodeFixed(const unsigned char* bytes, std::size_t count, char* out)
{
    const unsigned char* const table = pairs_.data();
    std::size_t inLine = inLine_;
    const std::size_t perLine = bytesPerLine_;
    std::size_t pos = 0;
    while (pos < count) {
        // The break goes before a byte, so none ends the text.
        if (inLine == perLine) {
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
            inLine = 0;
        }
        const std::size_t n = std::min(perLine - inLine, count - pos);
        const unsigned char* b = bytes + pos;
        std::size_t k = 0;
        if (PairWidth == 2 && wide_ && n >= 16) {
            detail::EncodeWidth1Wide(singles_.data(), b, n, out);
            k = n;
        } else if (PairWidth == 2) {
            // Eight bytes read at once, their symbols stored as two words.
            auto entry = [table](std::uint64_t value) {
                std::uint16_t e;
                std::memcpy(&e, table + (value & 255) * 2, 2);
                return std::uint64_t{e};
            };
            for (; k + 8 < n; k += 8) {
                std::uint64_t eight;
                std::memcpy(&eight, b + k, 8);
                const std::uint64_t low = entry(eight) | (entry(eight >> 8) << 16) | (entry(eight >> 16) << 32) |
                                          (entry(eight >> 24) << 48);
                const std::uint64_t high = entry(eight >> 32) | (entry(eight >> 40) << 16) |
                                           (entry(eight >> 48) << 32) | (entry(eight >> 56) << 48);
                std::memcpy(out + k * 2, &low, 8);
                std::memcpy(out + k * 2 + 8, &high, 8);
            }
        }
        // A padded entry is stored whole and its tail overwritten by the
        // next; the last one of the run is written at its own length.
        if (k < n) {
            for (; k + 1 < n; ++k)
                std::memcpy(out + k * PairWidth, table + b[k] * Stride, Stride);
            std::memcpy(out + (n - 1) * PairWidth, table + b[n - 1] * Stride, PairWidth);
        }
        out += n * PairWidth;
        inLine += n;
        pos += n;
    }
    inLine_ = inLine;
    return out;
}

char* SymbolEncoder::EncodeAnyWidth(const unsigned char* bytes, std::size_t count, char* out)
{
    const unsigned char* const table = pairs_.data();
    const std::size_t pairWidth = pairWidth_;
    for (std::size_t pos = 0; pos < count; ++pos) {
        if (inLine_ == bytesPerLine_) {
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
            inLine_ = 0;
        }
        std::memcpy(out, table + bytes[pos] * pairWidth, pairWidth);
        out += pairWidth;
        ++inLine_;
    }
    return out;
}

char* SymbolEncoder::Encode(const unsigned char* bytes, std::size_t count, char* out)
{
    if (count == 0)
        return out;
    if (wideTables_)
        return detail::EncodeWideSymbols(*wideTables_, bytes, count, inLine_, out);
    switch (pairWidth_) {
    case 2:
        return EncodeFixed<2, 2>(bytes, count, out);
    case 4:
        return EncodeFixed<4, 4>(bytes, count, out);
    case 6:
        return EncodeFixed<6, 8>(bytes, count, out);
    case 8:
        return EncodeFixed<8, 8>(bytes, count, out);
    case 10:
        return EncodeFixed<10, 16>(bytes, count, out);
    case 12:
        return EncodeFixed<12, 16>(bytes, count, out);
    case 14:
        return EncodeFixed<14, 16>(bytes, count, out);
    case 16:
        return EncodeFixed<16, 16>(bytes, count, out);
    default:
        return EncodeAnyWidth(bytes, count, out);
    }
}

SymbolDecoder::SymbolDecoder(const CryptPattern& pattern)
    : pattern_(pattern), width_(static_cast<std::size_t>(pattern.symbolWidth()))
{
    std::fill(std::begin(nibbles_), std::end(nibbles_), static_cast<std::uint16_t>(kInvalid));
    guessRuns_ = std::none_of(pattern_.symbols().begin(), pattern_.symbols().end(), [](const std::string& symbol) {
        return std::any_of(symbol.begin(), symbol.end(), [](char c) { return IsSkipped(static_cast<unsigned char>(c)); });
    });
    if (width_ == 1) {
        // Highest index first, so that a repeated symbol keeps its smallest index.
        for (int k = CryptPattern::kSymbolCount - 1; k >= 0; --k)
            nibbles_[static_cast<unsigned char>(pattern_.symbols()[k][0])] = static_cast<std::uint16_t>(k);
        if (detail::CanDecodeWidth1Wide()) {
            wideTables_ = std::make_unique<detail::Width1DecodeTables>(SingleByteSymbols(pattern_).data());
        }
    } else if (width_ <= 8) {
        for (int k = 0; k < CryptPattern::kSymbolCount; ++k)
            std::memcpy(&words_[k], pattern_.symbols()[k].data(), width_);
        if (!FindKey(1) && !FindKey(2))
            hashed_ = BuildHash();
        if (width_ <= 4 && detail::CanCodeWideSymbols())
            wideSymbolTables_ = std::make_unique<detail::WideSymbolTables>(pattern_.symbols());
    }
}

bool SymbolDecoder::FindKey(std::size_t bytes)
{
    auto keyOf = [&](std::uint64_t word, std::size_t at) {
        return static_cast<std::size_t>((word >> (8 * at)) & (bytes == 1 ? 0xffu : 0xffffu));
    };
    for (std::size_t at = 0; at + bytes <= width_; ++at) {
        bool apart = true;
        for (int a = 0; a < CryptPattern::kSymbolCount && apart; ++a) {
            for (int b = a + 1; b < CryptPattern::kSymbolCount && apart; ++b)
                apart = words_[a] == words_[b] || keyOf(words_[a], at) != keyOf(words_[b], at);
        }
        if (!apart)
            continue;
        keyBytes_ = bytes;
        keyAt_ = at;
        candidates_.assign(std::size_t{1} << (8 * bytes), 0);
        // Highest index first, so that a repeated symbol keeps its smallest index.
        for (int k = CryptPattern::kSymbolCount - 1; k >= 0; --k)
            candidates_[keyOf(words_[k], at)] = static_cast<std::uint8_t>(k);
        return true;
    }
    return false;
}

bool SymbolDecoder::BuildHash()
{
    // Odd multipliers from a fixed sequence until the distinct words land in
    // distinct slots; with 16 words in 256 slots most tries succeed.
    std::uint64_t seed = 0x9e3779b97f4a7c15u;
    slots_.resize(256);
    for (int attempt = 0; attempt < 64; ++attempt) {
        seed += 0x9e3779b97f4a7c15u;
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        const std::uint64_t multiplier = (z ^ (z >> 31)) | 1;
        // An empty slot answers kInvalid whatever word reaches it: every
        // symbol of the pattern hashes to a slot of its own.
        std::fill(slots_.begin(), slots_.end(), Slot{0, kInvalid});
        bool used[256] = {};
        bool ok = true;
        for (int k = 0; k < CryptPattern::kSymbolCount && ok; ++k) {
            const std::size_t s = static_cast<std::size_t>((words_[k] * multiplier) >> 56);
            if (!used[s]) {
                used[s] = true;
                slots_[s] = Slot{words_[k], static_cast<std::uint64_t>(k)};
            } else if (slots_[s].key != words_[k]) {
                ok = false;  // two different symbols collide
            }
            // else: a repeated symbol; the smaller index is already there
        }
        if (ok) {
            multiplier_ = multiplier;
            return true;
        }
    }
    slots_.clear();
    return false;
}

template <class Lookup>
bool SymbolDecoder::DecodeWith(const Lookup& lookup, std::string_view symbolText, ChunkSink sink, void* context) const
{
    if (wideSymbolTables_)
        return DecodeRuns(symbolText, width_, WideLookup<Lookup>{lookup, wideSymbolTables_.get()}, guessRuns_, sink,
                          context);
    return DecodeRuns(symbolText, width_, lookup, guessRuns_, sink, context);
}

template <bool kTwoBytes>
bool SymbolDecoder::DecodeKeyed(std::string_view symbolText, ChunkSink sink, void* context) const
{
    const std::size_t w = width_;
    const std::uint64_t mask = w == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * w)) - 1;
    if (w > 4) {
        const KeyLookup<kTwoBytes, false> lookup{{w}, candidates_.data(), words_, nullptr, mask, 0, keyAt_};
        return DecodeRuns(symbolText, w, lookup, guessRuns_, sink, context);
    }
    std::uint64_t pairs[256];
    for (std::size_t b = 0; b < 256; ++b)
        pairs[b] = words_[b >> 4] | (words_[b & 15] << (8 * w));
    const std::uint64_t pairMask = w == 4 ? ~std::uint64_t{0} : (std::uint64_t{1} << (16 * w)) - 1;
    // Each width compiled on its own: the pair loops then step by constants.
    auto decode = [&](auto fixed) {
        const KeyLookup<kTwoBytes, true, decltype(fixed)::width> lookup{
            {}, candidates_.data(), words_, pairs, mask, pairMask, keyAt_};
        return DecodeWith(lookup, symbolText, sink, context);
    };
    switch (w) {
    case 2:
        return decode(FixedWidth<2>{});
    case 3:
        return decode(FixedWidth<3>{});
    default:
        return decode(FixedWidth<4>{});
    }
}

bool SymbolDecoder::Decode(std::string_view symbolText, ChunkSink sink, void* context) const
{
    if (width_ == 0)
        return false;
    if (width_ == 1) {
        if (wideTables_)
            return DecodeRuns(symbolText, 1, Width1WideLookup{{{}, nibbles_}, wideTables_.get()}, guessRuns_, sink,
                              context);
        // The pair table costs about as much to build as decoding 64 KiB.
        if (symbolText.size() < 256 * 1024)
            return DecodeRuns(symbolText, 1, Width1Lookup{{}, nibbles_}, guessRuns_, sink, context);
        std::vector<std::uint16_t> pairs(65536);
        for (std::size_t two = 0; two < pairs.size(); ++two) {
            const std::uint32_t high = nibbles_[two & 255], low = nibbles_[two >> 8];
            pairs[two] = static_cast<std::uint16_t>((high | low) & kInvalid ? kInvalid : (high << 4) | low);
        }
        return DecodeRuns(symbolText, 1, Width1PairLookup{{{}, nibbles_}, pairs.data()}, guessRuns_, sink, context);
    }
    if (keyBytes_ == 1)
        return DecodeKeyed<false>(symbolText, sink, context);
    if (keyBytes_ == 2)
        return DecodeKeyed<true>(symbolText, sink, context);
    if (hashed_) {
        const std::uint64_t mask = width_ == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width_)) - 1;
        return DecodeWith(HashLookup<Slot>{{}, slots_.data(), multiplier_, mask, width_}, symbolText, sink, context);
    }
    return DecodeWith(PlainLookup{{}, &pattern_.symbols(), width_}, symbolText, sink, context);
}

bool SymbolDecoder::Decode(std::string_view symbolText, std::string& bytes) const
{
    bytes.clear();
    ReserveLarge(bytes, width_ == 0 ? 0 : symbolText.size() / (2 * width_));
    if (Decode(symbolText, AppendChunk, &bytes))
        return true;
    bytes.clear();
    return false;
}

}  // namespace hushwrite
