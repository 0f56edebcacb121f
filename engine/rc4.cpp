#include "engine/rc4.h"

#include <cstring>

namespace hushwrite {

// The keystream is gathered eight bytes to a word, first byte lowest.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "Rc4Crypt packs keystream bytes little-endian");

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
    std::uint32_t j = 0;
    for (std::uint32_t k = 0; k < 256; k += 4) {
        std::uint32_t x;
        x = S[k + 0]; j = (j + x + k256[k + 0]) & 255; S[k + 0] = S[j]; S[j] = x;
        x = S[k + 1]; j = (j + x + k256[k + 1]) & 255; S[k + 1] = S[j]; S[j] = x;
        x = S[k + 2]; j = (j + x + k256[k + 2]) & 255; S[k + 2] = S[j]; S[j] = x;
        x = S[k + 3]; j = (j + x + k256[k + 3]) & 255; S[k + 3] = S[j]; S[j] = x;
    }
    state.i = 0;
    state.j = 0;
}

void Rc4Crypt(Rc4State& state, std::size_t length, const unsigned char* input, unsigned char* output)
{
    std::uint32_t* S = state.S;
    std::uint32_t i = state.i;
    std::uint32_t j = state.j;

    // Head: step byte by byte until the next index starts a block of eight.
    while (length > 0 && ((i + 1) & 7) != 0) {
        *output++ = *input++ ^ NextByte(S, i, j);
        --length;
    }

    // Blocks of eight: the indices i+1..i+8 lie in one aligned run of S, so
    // no masking is needed, and each step reads the next S[i] before its own
    // stores. When this step's j lands on that next cell the early read is
    // stale; a rare branch repairs it.
    while (length >= 8) {
        const std::uint32_t base = (i + 1) & 255;
        std::uint32_t* s = S + base;
        std::uint64_t ks = 0;
        std::uint32_t xn = s[0];
#define HUSHWRITE_RC4_STEP(k)                                              \
        {                                                                  \
            const std::uint32_t x = xn;                                    \
            if ((k) < 7) xn = s[(k) + 1];                                  \
            j = (j + x) & 255;                                             \
            const std::uint32_t y = S[j];                                  \
            S[j] = x;                                                      \
            s[k] = y;                                                      \
            if ((k) < 7 && j == base + (k) + 1) xn = x;                    \
            ks |= static_cast<std::uint64_t>(S[(x + y) & 255]) << (8 * (k)); \
        }
        HUSHWRITE_RC4_STEP(0)
        HUSHWRITE_RC4_STEP(1)
        HUSHWRITE_RC4_STEP(2)
        HUSHWRITE_RC4_STEP(3)
        HUSHWRITE_RC4_STEP(4)
        HUSHWRITE_RC4_STEP(5)
        HUSHWRITE_RC4_STEP(6)
        HUSHWRITE_RC4_STEP(7)
#undef HUSHWRITE_RC4_STEP
        std::uint64_t data;
        std::memcpy(&data, input, 8);
        data ^= ks;
        std::memcpy(output, &data, 8);
        input += 8;
        output += 8;
        length -= 8;
        i = (base + 7) & 255;
    }

    while (length > 0) {
        *output++ = *input++ ^ NextByte(S, i, j);
        --length;
    }
    state.i = i;
    state.j = j;
}

}  // namespace hushwrite
