// The keystream loop in x86-64 assembly, 32 bytes to a block.
//
// A step's j depends on S[i], which the previous swaps may have changed, so
// the plain loop waits on its own stores. Here the four cells S[i+1..i+4]
// are read before the swaps that might change them and kept in registers;
// a step whose j lands among them (4 in 256) takes a rare branch that reads
// them again. Adding to the low byte of j and of x + y leaves indices that
// need no masking. The same steps in C++ came out slower: compilers turned
// the repair into a conditional move or kept the five cells on the stack.
#include "engine/rc4_blocks.h"

#if !defined(__x86_64__)
#error "rc4_blocks_x86_64.cpp is for x86-64 only; configure with -DHUSHWRITE_RC4_ASM=OFF"
#endif

#include <emmintrin.h>

namespace hushwrite::detail {

static_assert(kRc4Block == 32, "the assembly below is unrolled for four words of eight");

// Cell m of this block, and cell m of the next one (the read-ahead wraps).
#define IN(m) #m "*4(%[S],%[first],4)"
#define NEXT(m) #m "*4(%[S],%[next],4)"

// Step k of the block: x is in register X, S[i+5] is read into N.
#define HUSHWRITE_RC4_STEP(k, lane, X, N, AHEAD)                                     \
    "movl " AHEAD ", %k[" #N "]\n\t"                                                 \
    "addb %b[" #X "], %b[j]\n\t"                                                     \
    "movl (%[S],%[j],4), %k[y]\n\t"                                                  \
    "movl %k[" #X "], (%[S],%[j],4)\n\t"                                             \
    "movl %k[y], " IN(k) "\n\t"                                                       \
    "leal -" #k "(%[minusFirst],%[j]), %k[t]\n\t"                                    \
    "cmpb $3, %b[t]\n\t"                                                             \
    "jbe 8" #k "f\n"                                                                 \
    "9" #k ":\n\t"                                                                   \
    "addb %b[" #X "], %b[y]\n\t"                                                     \
    "pinsrw $" #lane ", (%[S],%[y],4), %[ks]\n\t"

// After step k's swap landed on one of the next four cells: read them again.
#define HUSHWRITE_RC4_REPAIR(k, R1, C1, R2, C2, R3, C3, R4, C4)                      \
    "8" #k ":\n\t"                                                                   \
    "movl " C1 ", %k[" #R1 "]\n\t"                                                   \
    "movl " C2 ", %k[" #R2 "]\n\t"                                                   \
    "movl " C3 ", %k[" #R3 "]\n\t"                                                   \
    "movl " C4 ", %k[" #R4 "]\n\t"                                                   \
    "jmp 9" #k "b\n\t"

// Eight keystream bytes, one per 16-bit lane, packed and XOR-ed onto the
// text; the lanes are cleared for the next eight.
#define HUSHWRITE_RC4_XOR(offset)                                                    \
    "movq " #offset "(%[in]), %[text]\n\t"                                           \
    "packuswb %[ks], %[ks]\n\t"                                                      \
    "pxor %[text], %[ks]\n\t"                                                        \
    "movq %[ks], " #offset "(%[out])\n\t"                                            \
    "pxor %[ks], %[ks]\n\t"

void Rc4CryptBlocks(Rc4State& state, std::size_t length, const unsigned char* input, unsigned char* output)
{
    std::uint32_t* const S = state.S;
    // Indices into S, below 256 throughout: the assembly only ever adds to
    // their low bytes. The block's cells start at first, the next block's at
    // next; the low byte of minusFirst + j - k is j - (i+1) at step k.
    std::uint64_t first = (state.i + 1) & 255;
    std::uint64_t next = (first + kRc4Block) & 255;
    std::uint64_t minusFirst = (0u - first - 1) & 255;
    std::uint64_t j = state.j;
    // w0..w3 hold S[i+1..i+4] when a block starts; the five registers take
    // turns as the step's x and as the target of the next read ahead.
    std::uint64_t w0 = S[first];
    std::uint64_t w1 = S[(first + 1) & 255];
    std::uint64_t w2 = S[(first + 2) & 255];
    std::uint64_t w3 = S[(first + 3) & 255];
    std::uint64_t w4 = 0;
    const unsigned char* const end = input + length;
    std::uint64_t y;
    std::uint64_t t;
    __m128i ks;
    __m128i text;
    __asm__(
        "pxor %[ks], %[ks]\n"
        "1:\n\t"
        HUSHWRITE_RC4_STEP(0, 0, w0, w4, IN(4))
        HUSHWRITE_RC4_STEP(1, 1, w1, w0, IN(5))
        HUSHWRITE_RC4_STEP(2, 2, w2, w1, IN(6))
        HUSHWRITE_RC4_STEP(3, 3, w3, w2, IN(7))
        HUSHWRITE_RC4_STEP(4, 4, w4, w3, IN(8))
        HUSHWRITE_RC4_STEP(5, 5, w0, w4, IN(9))
        HUSHWRITE_RC4_STEP(6, 6, w1, w0, IN(10))
        HUSHWRITE_RC4_STEP(7, 7, w2, w1, IN(11))
        HUSHWRITE_RC4_XOR(0)
        HUSHWRITE_RC4_STEP(8, 0, w3, w2, IN(12))
        HUSHWRITE_RC4_STEP(9, 1, w4, w3, IN(13))
        HUSHWRITE_RC4_STEP(10, 2, w0, w4, IN(14))
        HUSHWRITE_RC4_STEP(11, 3, w1, w0, IN(15))
        HUSHWRITE_RC4_STEP(12, 4, w2, w1, IN(16))
        HUSHWRITE_RC4_STEP(13, 5, w3, w2, IN(17))
        HUSHWRITE_RC4_STEP(14, 6, w4, w3, IN(18))
        HUSHWRITE_RC4_STEP(15, 7, w0, w4, IN(19))
        HUSHWRITE_RC4_XOR(8)
        HUSHWRITE_RC4_STEP(16, 0, w1, w0, IN(20))
        HUSHWRITE_RC4_STEP(17, 1, w2, w1, IN(21))
        HUSHWRITE_RC4_STEP(18, 2, w3, w2, IN(22))
        HUSHWRITE_RC4_STEP(19, 3, w4, w3, IN(23))
        HUSHWRITE_RC4_STEP(20, 4, w0, w4, IN(24))
        HUSHWRITE_RC4_STEP(21, 5, w1, w0, IN(25))
        HUSHWRITE_RC4_STEP(22, 6, w2, w1, IN(26))
        HUSHWRITE_RC4_STEP(23, 7, w3, w2, IN(27))
        HUSHWRITE_RC4_XOR(16)
        HUSHWRITE_RC4_STEP(24, 0, w4, w3, IN(28))
        HUSHWRITE_RC4_STEP(25, 1, w0, w4, IN(29))
        HUSHWRITE_RC4_STEP(26, 2, w1, w0, IN(30))
        HUSHWRITE_RC4_STEP(27, 3, w2, w1, IN(31))
        HUSHWRITE_RC4_STEP(28, 4, w3, w2, NEXT(0))
        HUSHWRITE_RC4_STEP(29, 5, w4, w3, NEXT(1))
        HUSHWRITE_RC4_STEP(30, 6, w0, w4, NEXT(2))
        HUSHWRITE_RC4_STEP(31, 7, w1, w0, NEXT(3))
        HUSHWRITE_RC4_XOR(24)
        // Step 31 left the next block's S[i+1..i+4] in w2, w3, w4, w0.
        "movl %k[w0], %k[t]\n\t"
        "movl %k[w2], %k[w0]\n\t"
        "movl %k[w3], %k[w1]\n\t"
        "movl %k[w4], %k[w2]\n\t"
        "movl %k[t], %k[w3]\n\t"
        "addb $32, %b[first]\n\t"
        "addb $32, %b[next]\n\t"
        "subb $32, %b[minusFirst]\n\t"
        "addq $32, %[in]\n\t"
        "addq $32, %[out]\n\t"
        "cmpq %[end], %[in]\n\t"
        "jne 1b\n\t"
        "jmp 7f\n\t"
        HUSHWRITE_RC4_REPAIR(0, w1, IN(1), w2, IN(2), w3, IN(3), w4, IN(4))
        HUSHWRITE_RC4_REPAIR(1, w2, IN(2), w3, IN(3), w4, IN(4), w0, IN(5))
        HUSHWRITE_RC4_REPAIR(2, w3, IN(3), w4, IN(4), w0, IN(5), w1, IN(6))
        HUSHWRITE_RC4_REPAIR(3, w4, IN(4), w0, IN(5), w1, IN(6), w2, IN(7))
        HUSHWRITE_RC4_REPAIR(4, w0, IN(5), w1, IN(6), w2, IN(7), w3, IN(8))
        HUSHWRITE_RC4_REPAIR(5, w1, IN(6), w2, IN(7), w3, IN(8), w4, IN(9))
        HUSHWRITE_RC4_REPAIR(6, w2, IN(7), w3, IN(8), w4, IN(9), w0, IN(10))
        HUSHWRITE_RC4_REPAIR(7, w3, IN(8), w4, IN(9), w0, IN(10), w1, IN(11))
        HUSHWRITE_RC4_REPAIR(8, w4, IN(9), w0, IN(10), w1, IN(11), w2, IN(12))
        HUSHWRITE_RC4_REPAIR(9, w0, IN(10), w1, IN(11), w2, IN(12), w3, IN(13))
        HUSHWRITE_RC4_REPAIR(10, w1, IN(11), w2, IN(12), w3, IN(13), w4, IN(14))
        HUSHWRITE_RC4_REPAIR(11, w2, IN(12), w3, IN(13), w4, IN(14), w0, IN(15))
        HUSHWRITE_RC4_REPAIR(12, w3, IN(13), w4, IN(14), w0, IN(15), w1, IN(16))
        HUSHWRITE_RC4_REPAIR(13, w4, IN(14), w0, IN(15), w1, IN(16), w2, IN(17))
        HUSHWRITE_RC4_REPAIR(14, w0, IN(15), w1, IN(16), w2, IN(17), w3, IN(18))
        HUSHWRITE_RC4_REPAIR(15, w1, IN(16), w2, IN(17), w3, IN(18), w4, IN(19))
        HUSHWRITE_RC4_REPAIR(16, w2, IN(17), w3, IN(18), w4, IN(19), w0, IN(20))
        HUSHWRITE_RC4_REPAIR(17, w3, IN(18), w4, IN(19), w0, IN(20), w1, IN(21))
        HUSHWRITE_RC4_REPAIR(18, w4, IN(19), w0, IN(20), w1, IN(21), w2, IN(22))
        HUSHWRITE_RC4_REPAIR(19, w0, IN(20), w1, IN(21), w2, IN(22), w3, IN(23))
        HUSHWRITE_RC4_REPAIR(20, w1, IN(21), w2, IN(22), w3, IN(23), w4, IN(24))
        HUSHWRITE_RC4_REPAIR(21, w2, IN(22), w3, IN(23), w4, IN(24), w0, IN(25))
        HUSHWRITE_RC4_REPAIR(22, w3, IN(23), w4, IN(24), w0, IN(25), w1, IN(26))
        HUSHWRITE_RC4_REPAIR(23, w4, IN(24), w0, IN(25), w1, IN(26), w2, IN(27))
        HUSHWRITE_RC4_REPAIR(24, w0, IN(25), w1, IN(26), w2, IN(27), w3, IN(28))
        HUSHWRITE_RC4_REPAIR(25, w1, IN(26), w2, IN(27), w3, IN(28), w4, IN(29))
        HUSHWRITE_RC4_REPAIR(26, w2, IN(27), w3, IN(28), w4, IN(29), w0, IN(30))
        HUSHWRITE_RC4_REPAIR(27, w3, IN(28), w4, IN(29), w0, IN(30), w1, IN(31))
        HUSHWRITE_RC4_REPAIR(28, w4, IN(29), w0, IN(30), w1, IN(31), w2, NEXT(0))
        HUSHWRITE_RC4_REPAIR(29, w0, IN(30), w1, IN(31), w2, NEXT(0), w3, NEXT(1))
        HUSHWRITE_RC4_REPAIR(30, w1, IN(31), w2, NEXT(0), w3, NEXT(1), w4, NEXT(2))
        HUSHWRITE_RC4_REPAIR(31, w2, NEXT(0), w3, NEXT(1), w4, NEXT(2), w0, NEXT(3))
        "7:\n\t"
        : [w0] "+r"(w0), [w1] "+r"(w1), [w2] "+r"(w2), [w3] "+r"(w3), [w4] "+r"(w4), [j] "+r"(j), [y] "=&r"(y),
          [t] "=&r"(t), [ks] "=&x"(ks), [text] "=&x"(text), [first] "+r"(first), [next] "+r"(next),
          [minusFirst] "+r"(minusFirst), [in] "+r"(input), [out] "+r"(output)
        : [S] "r"(S), [end] "m"(end)
        : "memory", "cc");
    state.i = static_cast<std::uint32_t>((first + 255) & 255);
    state.j = static_cast<std::uint32_t>(j);
}

#undef HUSHWRITE_RC4_XOR
#undef HUSHWRITE_RC4_REPAIR
#undef HUSHWRITE_RC4_STEP
#undef NEXT
#undef IN

}  // namespace hushwrite::detail
