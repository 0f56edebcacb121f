/*
 * Turns bytes into pairs of one-byte symbols with SSSE3 shuffles when built for x86-64 with GCC or
 * Clang; on other builds the check answers false and the encoder does nothing. Callers ask
 * CanEncodeWidth1Wide first and call EncodeWidth1Wide only when it answers true. The encoder then
 * runs whole sixteen-byte blocks and finishes with one overlapping block.
 */
#include "engine/width1_encoder.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HUSHWRITE_WIDTH1_SSSE3 1
#include <tmmintrin.h>
#endif

namespace hushwrite::detail {

#if HUSHWRITE_WIDTH1_SSSE3

bool CanEncodeWidth1Wide()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}

// Each nibble picks its symbol from a table of sixteen with one shuffle.
__attribute__((target("ssse3"))) static inline void EncodeSixteen(__m128i table, const unsigned char* bytes, char* out)
{
    const __m128i nibble = _mm_set1_epi8(0x0f);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    // _mm_srli_epi16 shifts 16-bit lanes, so bits from the neighbouring byte cross in; the mask
    // keeps only each byte's own high nibble.
    const __m128i high = _mm_shuffle_epi8(table, _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    const __m128i low = _mm_shuffle_epi8(table, _mm_and_si128(v, nibble));
    // Interleaving puts byte k's high symbol at out[2k] and its low symbol at out[2k+1]; for
    // example, 0x3A gives symbols[3] and then symbols[10].
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(high, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(high, low));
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

#else

bool CanEncodeWidth1Wide() { return false; }

void EncodeWidth1Wide(const unsigned char*, const unsigned char*, std::size_t, char*) {}

#endif

}  // namespace hushwrite::detail
