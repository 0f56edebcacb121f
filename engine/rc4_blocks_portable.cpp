// The keystream loop in portable C++, 16 bytes to a block.
#include "engine/rc4_blocks.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hushwrite::detail {

// The keystream is gathered eight bytes to a word, first byte lowest.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "Rc4CryptBlocks packs keystream bytes little-endian");

namespace {

// Eight keystream bytes, gathered one per step and XOR-ed onto eight bytes
// of text at once.
#if defined(__SSE2__)
// The vector unit gathers them (a cell's low 16 bits into a lane, packed to
// bytes at the end), which leaves the integer units to the swaps.
class KeystreamWord {
public:
    template <int Lane>
    void Put(const std::uint32_t& cell)
    {
        std::uint16_t low;
        std::memcpy(&low, &cell, 2);
        lanes_ = _mm_insert_epi16(lanes_, low, Lane);
    }
    void XorInto(const unsigned char* input, unsigned char* output)
    {
        const __m128i text = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(input));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(output), _mm_xor_si128(text, _mm_packus_epi16(lanes_, lanes_)));
        lanes_ = _mm_setzero_si128();
    }

private:
    __m128i lanes_ = _mm_setzero_si128();
};
#else
class KeystreamWord {
public:
    template <int Lane>
    void Put(const std::uint32_t& cell)
    {
        word_ |= static_cast<std::uint64_t>(cell) << (8 * Lane);
    }
    void XorInto(const unsigned char* input, unsigned char* output)
    {
        std::uint64_t text;
        std::memcpy(&text, input, 8);
        text ^= word_;
        std::memcpy(output, &text, 8);
        word_ = 0;
    }

private:
    std::uint64_t word_ = 0;
};
#endif

}  // namespace

void Rc4CryptBlocks(Rc4State& state, std::size_t length, const unsigned char* input, unsigned char* output)
{
    std::uint32_t* S = state.S;
    constexpr std::uint32_t kBlock = kRc4Block;
    static_assert(kBlock == 16, "the loop below is unrolled for two words of eight");
    // Each step reads the cell two ahead of it before its own stores, so
    // no load waits on the swap just issued. x0 and x1 are S[i+1] and
    // S[i+2]; a j that lands on one of them makes them stale, and a rare
    // branch reloads both. As a conditional move the repair would sit on
    // the chain from one j to the next and cost every step.
    std::uint32_t x0 = S[(state.i + 1) & 255];
    std::uint32_t x1 = S[(state.i + 2) & 255];
    // j is kept unmasked so that the chain from step to step is one add.
    std::uint32_t jsum = state.j;
    // Few values live across the loop, so that none has to live on the
    // stack, where it would add loads and stores to every block.
    const unsigned char* const blocksEnd = input + length;
    std::uint32_t* s = S + ((state.i + 1) & 255);
    while (input != blocksEnd) {
        // The block's cells lie in one aligned run of S; only the reads
        // ahead into the next block wrap.
        const std::uint32_t minusFirst = static_cast<std::uint32_t>(S - s) - 1;
        auto cell = [&](std::uint32_t k) -> std::uint32_t& { return S[(k - minusFirst - 1) & 255]; };
        KeystreamWord ks;
#define HUSHWRITE_RC4_STEP(k)                                                            \
        {                                                                            \
            const std::uint32_t x = x0;                                              \
            x0 = x1;                                                                 \
            x1 = (k) + 2 < kBlock ? s[(k) + 2] : cell((k) + 2);                      \
            jsum += x;                                                               \
            const std::uint32_t jm = jsum & 255;                                     \
            const std::uint32_t y = S[jm];                                           \
            S[jm] = x;                                                               \
            s[k] = y;                                                                \
            if (__builtin_expect(static_cast<std::uint8_t>(jm + minusFirst - (k)) < 2, 0)) { \
                x0 = cell((k) + 1);                                                  \
                x1 = cell((k) + 2);                                                  \
                __asm__("" : "+r"(x0), "+r"(x1));                                    \
            }                                                                        \
            ks.Put<(k) & 7>(S[(x + y) & 255]);                                       \
        }
#define HUSHWRITE_RC4_WORD(first)                                                        \
        HUSHWRITE_RC4_STEP((first) + 0)                                              \
        HUSHWRITE_RC4_STEP((first) + 1)                                              \
        HUSHWRITE_RC4_STEP((first) + 2)                                              \
        HUSHWRITE_RC4_STEP((first) + 3)                                              \
        HUSHWRITE_RC4_STEP((first) + 4)                                              \
        HUSHWRITE_RC4_STEP((first) + 5)                                              \
        HUSHWRITE_RC4_STEP((first) + 6)                                              \
        HUSHWRITE_RC4_STEP((first) + 7)                                              \
        ks.XorInto(input + (first), output + (first));
        HUSHWRITE_RC4_WORD(0)
        HUSHWRITE_RC4_WORD(8)
#undef HUSHWRITE_RC4_WORD
#undef HUSHWRITE_RC4_STEP
        input += kBlock;
        output += kBlock;
        s = &cell(kBlock);
    }
    state.i = static_cast<std::uint32_t>(s - S + 255) & 255;
    state.j = jsum & 255;
}

}  // namespace hushwrite::detail
