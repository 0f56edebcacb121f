// The RC4 stream cipher: key schedule and keystream XOR.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hushwrite {

struct Rc4State {
    std::uint32_t i;
    std::uint32_t j;
    std::uint32_t S[256];
};

// Key schedule over `keyLength` (at least 1) key bytes; only the first 256 matter.
void Rc4Init(Rc4State& state, std::size_t keyLength, const unsigned char* key);

// XORs `length` input bytes with the next keystream bytes into `output`
// (which may be `input` itself) and leaves the state where the keystream stopped.
void Rc4Crypt(Rc4State& state, std::size_t length, const unsigned char* input, unsigned char* output);

}  // namespace hushwrite
