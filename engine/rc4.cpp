#include "engine/rc4.h"

#include "engine/rc4_blocks.h"

#include <cstring>

namespace hushwrite {

namespace {

struct IdentityTable {
    std::uint32_t S[256];
    constexpr IdentityTable() : S()
    {
        for (std::uint32_t k = 0; k < 256; ++k)
            S[k] = k;
    }
};
constexpr IdentityTable kIdentity;

// One keystream byte, the plain way; used for the unaligned head and the tail.
inline unsigned char NextByte(std::uint32_t* S, std::uint32_t& i, std::uint32_t& j)
{
    i = (i + 1) & 255;
    const std::uint32_t x = S[i];
    j = (j + x) & 255;
    const std::uint32_t y = S[j];
    S[i] = y;
    S[j] = x;
    return static_cast<unsigned char>(S[(x + y) & 255]);
}

}  // namespace

void Rc4Init(Rc4State& state, std::size_t keyLength, const unsigned char* key)
{
    std::memcpy(state.S, kIdentity.S, sizeof state.S);
    // Spread the key over 256 bytes once so the schedule needs no modulo.
    unsigned char k256[256] = {};
    const std::size_t used = keyLength < 256 ? keyLength : 256;
    for (std::size_t filled = 0; used > 0 && filled < 256; filled += used) {
        const std::size_t n = 256 - filled < used ? 256 - filled : used;
        std::memcpy(k256 + filled, key, n);
    }
    std::uint32_t* S = state.S;
    // As in Rc4Crypt: S[k+1] and S[k+2] are read before step k's stores and
    // reloaded on the rare step whose j lands on them; j is kept unmasked.
    std::uint32_t x0 = S[0];
    std::uint32_t x1 = S[1];
    std::uint32_t jsum = 0;
    for (std::uint32_t k = 0; k < 252; k += 4) {
#define HUSHWRITE_KSA_STEP(q)                                                            \
        {                                                                                \
            const std::uint32_t x = x0;                                                  \
            x0 = x1;                                                                     \
            x1 = S[k + (q) + 2];                                                         \
            jsum += x + k256[k + (q)];                                                   \
            const std::uint32_t jm = jsum & 255;                                         \
            const std::uint32_t y = S[jm];                                               \
            S[jm] = x;                                                                   \
            S[k + (q)] = y;                                                              \
            if (__builtin_expect(jm - (k + (q) + 1) < 2, 0)) {                           \
                x0 = S[k + (q) + 1];                                                     \
                x1 = S[k + (q) + 2];                                                     \
                __asm__("" : "+r"(x0), "+r"(x1));                                        \
            }                                                                            \
        }
        HUSHWRITE_KSA_STEP(0)
        HUSHWRITE_KSA_STEP(1)
        HUSHWRITE_KSA_STEP(2)
        HUSHWRITE_KSA_STEP(3)
#undef HUSHWRITE_KSA_STEP
    }
    // The last four steps would read past the table; they go the plain way.
    for (std::uint32_t k = 252; k < 256; ++k) {
        const std::uint32_t x = S[k];
        jsum += x + k256[k];
        const std::uint32_t jm = jsum & 255;
        S[k] = S[jm];
        S[jm] = x;
    }
    state.i = 0;
    state.j = 0;
}

void Rc4Crypt(Rc4State& state, std::size_t length, const unsigned char* input, unsigned char* output)
{
    using detail::kRc4Block;
    std::uint32_t* const S = state.S;
    // Head: step byte by byte until the next index starts a block.
    std::uint32_t i = state.i;
    std::uint32_t j = state.j;
    while (length > 0 && ((i + 1) & (kRc4Block - 1)) != 0) {
        *output++ = *input++ ^ NextByte(S, i, j);
        --length;
    }
    state.i = i;
    state.j = j;

    const std::size_t whole = length / kRc4Block * kRc4Block;
    if (whole > 0) {
        detail::Rc4CryptBlocks(state, whole, input, output);
        input += whole;
        output += whole;
        length -= whole;
    }

    i = state.i;
    j = state.j;
    while (length > 0) {
        *output++ = *input++ ^ NextByte(S, i, j);
        --length;
    }
    state.i = i;
    state.j = j;
}

}  // namespace hushwrite
