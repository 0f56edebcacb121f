#include "engine/width1_wide.h"

#include "engine/vector_paths.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HUSHWRITE_WIDTH1_WIDE 1
#include <immintrin.h>
#endif

namespace hushwrite::detail {

Width1DecodeTables::Width1DecodeTables(const unsigned char* symbols) : low(), high()
{
    for (int k = 0; k < 16; ++k) {
        bool repeated = false;
        for (int before = 0; before < k; ++before)
            repeated = repeated || symbols[before] == symbols[k];
        if (repeated)
            continue;
        const auto bit = static_cast<unsigned char>(1u << (k % 8));
        low[k / 8][symbols[k] & 15] |= bit;
        high[k / 8][symbols[k] >> 4] |= bit;
    }
}

#if HUSHWRITE_WIDTH1_WIDE

namespace {

// Each nibble picks its symbol from a table of sixteen with one shuffle.
__attribute__((target("ssse3"))) inline void EncodeSixteen(__m128i table, const unsigned char* bytes, char* out)
{
    const __m128i nibble = _mm_set1_epi8(0x0f);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i high = _mm_shuffle_epi8(table, _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    const __m128i low = _mm_shuffle_epi8(table, _mm_and_si128(v, nibble));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(high, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(high, low));
}

__attribute__((target("avx2"))) inline __m256i Table(const unsigned char* sixteen)
{
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
}

__attribute__((target("avx2"))) inline __m256i LowNibbles(__m256i v)
{
    return _mm256_and_si256(v, _mm256_set1_epi8(0x0f));
}

__attribute__((target("avx2"))) inline __m256i HighNibbles(__m256i v)
{
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0f));
}

// The place of the one bit of each byte, looked up by its low and its high
// nibble; no bit gives 0 (such a byte is caught as missing).
constexpr unsigned char kBitAtLow[2][16] = {{0, 0, 1, 0, 2, 0, 0, 0, 3}, {0, 8, 9, 0, 10, 0, 0, 0, 11}};
constexpr unsigned char kBitAtHigh[2][16] = {{0, 4, 5, 0, 6, 0, 0, 0, 7}, {0, 12, 13, 0, 14, 0, 0, 0, 15}};

}  // namespace

bool CanEncodeWidth1Wide()
{
    static const bool can = [] {
        __builtin_cpu_init();
        return VectorPathsAllowed() && __builtin_cpu_supports("ssse3") != 0;
    }();
    return can;
}

__attribute__((target("ssse3"))) void EncodeWidth1Wide(const unsigned char* symbols, const unsigned char* bytes,
                                                       std::size_t count, char* out)
{
    const __m128i table = _mm_loadu_si128(reinterpret_cast<const __m128i*>(symbols));
    std::size_t k = 0;
    for (; k + 16 <= count; k += 16)
        EncodeSixteen(table, bytes + k, out + 2 * k);
    // The last sixteen again, overlapping: the same symbols land on the same places.
    if (k < count)
        EncodeSixteen(table, bytes + count - 16, out + 2 * (count - 16));
}

bool CanDecodeWidth1Wide()
{
    static const bool can = [] {
        __builtin_cpu_init();
        return VectorPathsAllowed() && __builtin_cpu_supports("avx2") != 0;
    }();
    return can;
}

namespace {

// The pattern's tables in vector registers, and sixteen pairs decoded at a time.
class PairDecoder {
public:
    __attribute__((target("avx2"))) explicit PairDecoder(const Width1DecodeTables& tables)
        : low0_(Table(tables.low[0])), high0_(Table(tables.high[0])), low1_(Table(tables.low[1])),
          high1_(Table(tables.high[1])), bitAtLow0_(Table(kBitAtLow[0])), bitAtHigh0_(Table(kBitAtHigh[0])),
          bitAtLow1_(Table(kBitAtLow[1])), bitAtHigh1_(Table(kBitAtHigh[1]))
    {
    }

    // Writes the bytes of the sixteen pairs at `symbols` to `out`; returns
    // a vector whose nonzero bytes mark symbols that are none of the pattern's.
    __attribute__((target("avx2"))) __m256i Sixteen(const unsigned char* symbols, unsigned char* out) const
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(symbols));
        const __m256i low = LowNibbles(v);
        const __m256i high = HighNibbles(v);
        const __m256i set0 = _mm256_and_si256(_mm256_shuffle_epi8(low0_, low), _mm256_shuffle_epi8(high0_, high));
        const __m256i set1 = _mm256_and_si256(_mm256_shuffle_epi8(low1_, low), _mm256_shuffle_epi8(high1_, high));
        const __m256i index0 = _mm256_or_si256(_mm256_shuffle_epi8(bitAtLow0_, LowNibbles(set0)),
                                               _mm256_shuffle_epi8(bitAtHigh0_, HighNibbles(set0)));
        const __m256i index1 = _mm256_or_si256(_mm256_shuffle_epi8(bitAtLow1_, LowNibbles(set1)),
                                               _mm256_shuffle_epi8(bitAtHigh1_, HighNibbles(set1)));
        // Byte weights 16 and 1: each pair's first symbol is the high nibble.
        const __m256i words = _mm256_maddubs_epi16(_mm256_or_si256(index0, index1), _mm256_set1_epi16(0x0110));
        // Each half packs its eight bytes twice over; one copy of each is stored.
        const __m256i bytes = _mm256_packus_epi16(words, words);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8), _mm256_extracti128_si256(bytes, 1));
        return _mm256_cmpeq_epi8(_mm256_or_si256(set0, set1), zero);
    }

private:
    __m256i low0_, high0_, low1_, high1_;
    __m256i bitAtLow0_, bitAtHigh0_, bitAtLow1_, bitAtHigh1_;
};

}  // namespace

__attribute__((target("avx2"))) std::size_t DecodeWidth1Wide(const Width1DecodeTables& tables,
                                                              const unsigned char* symbols, std::size_t pairs,
                                                              unsigned char* out, bool& bad)
{
    const PairDecoder decoder(tables);
    __m256i missing = _mm256_setzero_si256();
    std::size_t done = 0;
    for (; done + 16 <= pairs; done += 16)
        missing = _mm256_or_si256(missing, decoder.Sixteen(symbols + 2 * done, out + done));
    bad = !_mm256_testz_si256(missing, missing);
    return done;
}

__attribute__((target("avx2"))) std::size_t DecodeWidth1Lines(const Width1DecodeTables& tables,
                                                               const unsigned char* text, std::size_t lineSymbols,
                                                               std::size_t lines, unsigned char* out)
{
    const PairDecoder decoder(tables);
    for (std::size_t line = 0; line < lines; ++line) {
        const unsigned char* const p = text + line * (lineSymbols + 2);
        unsigned char* const o = out + line * (lineSymbols / 2);
        if (p[lineSymbols] != '\r' || p[lineSymbols + 1] != '\n')
            return line;
        // Groups of 32 symbols; the last one ends with the line, overlapping
        // the one before, whose bytes it writes again unchanged.
        __m256i missing = decoder.Sixteen(p, o);
        for (std::size_t at = 32; at < lineSymbols; at += 32) {
            const std::size_t from = at + 32 <= lineSymbols ? at : lineSymbols - 32;
            missing = _mm256_or_si256(missing, decoder.Sixteen(p + from, o + from / 2));
        }
        if (!_mm256_testz_si256(missing, missing))
            return line;
    }
    return lines;
}

#else

bool CanEncodeWidth1Wide() { return false; }

void EncodeWidth1Wide(const unsigned char*, const unsigned char*, std::size_t, char*) {}

bool CanDecodeWidth1Wide() { return false; }

std::size_t DecodeWidth1Wide(const Width1DecodeTables&, const unsigned char*, std::size_t, unsigned char*, bool& bad)
{
    bad = false;
    return 0;
}

std::size_t DecodeWidth1Lines(const Width1DecodeTables&, const unsigned char*, std::size_t, std::size_t, unsigned char*)
{
    return 0;
}

#endif

}  // namespace hushwrite::detail
