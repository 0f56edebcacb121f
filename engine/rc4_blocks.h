// The keystream's hot loop, which Rc4Crypt runs over whole aligned blocks.
// There are two: portable C++, and x86-64 assembly where the build allows it.
#pragma once

#include "engine/rc4.h"

#include <cstddef>
#include <cstdint>

namespace hushwrite::detail {

#if HUSHWRITE_RC4_X86_64
constexpr std::uint32_t kRc4Block = 32;
#else
constexpr std::uint32_t kRc4Block = 16;
#endif

// XORs `length` bytes, a positive multiple of kRc4Block, with the keystream;
// the next index (state.i + 1) must be a multiple of kRc4Block too.
void Rc4CryptBlocks(Rc4State& state, std::size_t length, const unsigned char* input, unsigned char* output);

}  // namespace hushwrite::detail
