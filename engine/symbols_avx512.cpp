#include "engine/symbols_avx512.h"

#include "engine/vector_paths.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HUSHWRITE_SYMBOLS_AVX512 1
// GCC 12's AVX-512 headers start some results from a deliberately
// undefined register, which its own flow analysis then reports.
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif
#endif

namespace hushwrite::detail {

namespace {

// Where byte k of each of `count` symbols lies in the bytes a decoding group
// reads, the symbols coming in lines of `lineSymbols`, `stride` bytes apart;
// and which of them lie past the first 128 bytes.
void LayGather(std::size_t width, std::size_t count, std::size_t lineSymbols, std::size_t stride,
               unsigned char (*gather)[64], std::uint64_t* upper)
{
    for (std::size_t k = 0; k < width; ++k) {
        for (std::size_t s = 0; s < count; ++s) {
            const std::size_t at = s / lineSymbols * stride + s % lineSymbols * width + k;
            gather[k][s] = static_cast<unsigned char>(at);
            if (at >= 128)
                upper[k] |= std::uint64_t{1} << s;
        }
    }
}

}  // namespace

WideSymbolTables::WideSymbolTables(const std::array<std::string, CryptPattern::kSymbolCount>& symbols)
    : width(std::min<std::size_t>(symbols[0].size(), 4)), low(), high(), gather(), upper()
{
    for (std::size_t n = 0; n < symbols.size(); ++n) {
        const auto bit = static_cast<unsigned char>(1u << (n % 8));
        for (std::size_t k = 0; k < width; ++k) {
            const auto c = static_cast<unsigned char>(symbols[n][k]);
            for (std::size_t copy = 0; copy < 64; copy += 16) {
                low[k][n / 8][copy + (c & 15)] |= bit;
                high[k][n / 8][copy + (c >> 4)] |= bit;
            }
        }
    }
    LayGather(width, 64, 64, 64 * width, gather, upper);
}

namespace {

constexpr unsigned char kCrEntry = 64;
constexpr unsigned char kLfEntry = 80;

// A group of `lineCount` lines of `lineBytes` bytes each followed by CR LF,
// or with `lineCount` 0 a run of `lineBytes` bytes; the high nibbles follow
// the low ones at `highAt`.
void Lay(WideEncoderTables::Layout& layout, std::size_t width, std::size_t lineBytes, std::size_t lineCount,
         std::size_t highAt)
{
    const std::size_t symbolBytes = 2 * width * lineBytes;
    const std::size_t lineOut = lineCount > 0 ? symbolBytes + 2 : symbolBytes;
    layout.bytesIn = lineBytes * std::max<std::size_t>(lineCount, 1);
    layout.bytesOut = lineOut * std::max<std::size_t>(lineCount, 1);
    layout.vectors = (layout.bytesOut + 63) / 64;
    for (std::size_t at = 0; at < 64 * layout.vectors; ++at) {
        const std::size_t line = at / lineOut, inLine = at % lineOut;
        unsigned char nibble = 0, offset = 0;
        if (at >= layout.bytesOut) {
            // Past the group: written, then overwritten by what follows.
        } else if (inLine >= symbolBytes) {
            offset = inLine == symbolBytes ? kCrEntry : kLfEntry;
        } else {
            const std::size_t symbol = inLine / width;
            const std::size_t byte = line * lineBytes + symbol / 2;
            nibble = static_cast<unsigned char>(symbol % 2 == 0 ? highAt + byte : byte);
            offset = static_cast<unsigned char>(16 * (inLine % width));
        }
        layout.nibble[at / 64][at % 64] = nibble;
        layout.offset[at / 64][at % 64] = offset;
    }
}

}  // namespace

WideEncoderTables::WideEncoderTables(const std::array<std::string, CryptPattern::kSymbolCount>& symbols,
                                     std::size_t bytesPerLine)
    : width(std::min<std::size_t>(symbols[0].size(), 4)), bytesPerLine(bytesPerLine), entries()
{
    for (std::size_t n = 0; n < symbols.size(); ++n) {
        for (std::size_t k = 0; k < width; ++k)
            entries[16 * k + n] = static_cast<unsigned char>(symbols[n][k]);
        entries[kCrEntry + n] = '\r';
        entries[kLfEntry + n] = '\n';
    }
    Lay(run, width, 32, 0, 32);
    if (bytesPerLine >= 1 && bytesPerLine <= 64)
        Lay(lines, width, bytesPerLine, 64 / bytesPerLine, 64);
}

#if HUSHWRITE_SYMBOLS_AVX512

#define HUSHWRITE_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512bitalg")))

bool CanCodeWideSymbols()
{
    static const bool can = [] {
        __builtin_cpu_init();
        return VectorPathsAllowed() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512bitalg");
    }();
    return can;
}

namespace {

// The first `count` bytes of 64.
inline std::uint64_t FirstBytes(std::size_t count)
{
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

HUSHWRITE_AVX512 inline __m512i Load(const unsigned char* table)
{
    return _mm512_load_si512(table);
}

// Up to 32 bytes of a line, or whole lines in up to 64 bytes, at a time:
// their nibbles are laid out in registers (low nibbles first, then high),
// spread to the places of the bytes written with one permute, offset to the
// entry of their symbol's byte (or of CR or LF), and looked up in the table
// of entries with another.
template <std::size_t W>
class GroupEncoder {
public:
    HUSHWRITE_AVX512 explicit GroupEncoder(const WideEncoderTables& tables)
        : symbolEntries_(Load(tables.entries)), breakEntries_(Load(tables.entries + 64)),
          lineVectors_(tables.lines.vectors)
    {
        for (std::size_t j = 0; j < W; ++j) {
            runNibble_[j] = Load(tables.run.nibble[j]);
            runOffset_[j] = Load(tables.run.offset[j]);
        }
        for (std::size_t j = 0; j < lineVectors_; ++j) {
            lineNibble_[j] = Load(tables.lines.nibble[j]);
            lineOffset_[j] = Load(tables.lines.offset[j]);
        }
    }

    // The symbols of `count` bytes (1 to 32) of a line at `out`. With
    // `roomy`, 32 bytes may be read and whole vectors written past the end
    // (masked loads and stores are slow).
    HUSHWRITE_AVX512 void Run(const unsigned char* bytes, std::size_t count, char* out, bool roomy) const
    {
        const __m512i nibbles = Nibbles(bytes, roomy ? 32 : count);
        const std::size_t length = 2 * W * count;
        for (std::size_t j = 0; j < W && 64 * j < length; ++j) {
            const __m512i symbols = Entries(nibbles, runNibble_[j], runOffset_[j]);
            if (roomy || length >= 64 * (j + 1))
                _mm512_storeu_si512(out + 64 * j, symbols);
            else
                _mm512_mask_storeu_epi8(out + 64 * j, FirstBytes(length - 64 * j), symbols);
        }
    }

    // Whole lines with their breaks, from 64 readable bytes, whose nibbles
    // take two registers; writes whole vectors.
    HUSHWRITE_AVX512 void Lines(const unsigned char* bytes, char* out) const
    {
        const __m512i v = _mm512_loadu_si512(bytes);
        const __m512i nibble = _mm512_set1_epi8(0x0f);
        const __m512i low = _mm512_and_si512(v, nibble);
        const __m512i high = _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble);
        for (std::size_t j = 0; j < lineVectors_; ++j) {
            const __m512i entry =
                _mm512_or_si512(_mm512_permutex2var_epi8(low, lineNibble_[j], high), lineOffset_[j]);
            _mm512_storeu_si512(out + 64 * j, _mm512_permutex2var_epi8(symbolEntries_, entry, breakEntries_));
        }
    }

private:
    HUSHWRITE_AVX512 static __m512i Nibbles(const unsigned char* bytes, std::size_t count)
    {
        const __m256i v = count == 32 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes))
                                      : _mm256_maskz_loadu_epi8(static_cast<__mmask32>(FirstBytes(count)), bytes);
        const __m256i nibble = _mm256_set1_epi8(0x0f);
        return _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_and_si256(v, nibble)),
                                  _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble), 1);
    }

    HUSHWRITE_AVX512 __m512i Entries(__m512i nibbles, __m512i spread, __m512i offset) const
    {
        const __m512i entry = _mm512_or_si512(_mm512_permutexvar_epi8(spread, nibbles), offset);
        return _mm512_permutex2var_epi8(symbolEntries_, entry, breakEntries_);
    }

    __m512i symbolEntries_;
    __m512i breakEntries_;
    std::size_t lineVectors_;
    __m512i runNibble_[W];
    __m512i runOffset_[W];
    __m512i lineNibble_[2 * W + 2];
    __m512i lineOffset_[2 * W + 2];
};

// Sixty-four symbols, W * 64 bytes, become 32 bytes. Byte k of every symbol
// is gathered into one register; its nibbles look up which symbols have it
// there, as two sets of eight bits; what all bytes agree on is ANDed, and
// the lowest bit left is the symbol's index (16 when none is).
template <std::size_t W>
class GroupDecoder {
public:
    // `gather` and `upper` as in the tables: where each symbol's bytes lie in
    // the W * 64 bytes that a group reads.
    HUSHWRITE_AVX512 GroupDecoder(const WideSymbolTables& tables, const unsigned char (*gather)[64],
                                  const std::uint64_t* upper)
    {
        for (std::size_t k = 0; k < W; ++k) {
            gather_[k] = Load(gather[k]);
            upper_[k] = upper[k];
            for (std::size_t set = 0; set < 2; ++set) {
                low_[k][set] = Load(tables.low[k][set]);
                high_[k][set] = Load(tables.high[k][set]);
            }
        }
    }

    HUSHWRITE_AVX512 explicit GroupDecoder(const WideSymbolTables& tables)
        : GroupDecoder(tables, tables.gather, tables.upper)
    {
    }

    // The indices of the first `symbols` symbols at `p` (all 64 when
    // `symbols` is 64 or more); the rest read as zero bytes.
    HUSHWRITE_AVX512 __m512i Indices(const unsigned char* p, std::size_t symbols) const
    {
        __m512i v[W];
        const std::size_t bytes = W * std::min<std::size_t>(symbols, 64);
        for (std::size_t j = 0; j < W; ++j) {
            if (bytes >= 64 * (j + 1))
                v[j] = _mm512_loadu_si512(p + 64 * j);
            else if (bytes > 64 * j)
                v[j] = _mm512_maskz_loadu_epi8(FirstBytes(bytes - 64 * j), p + 64 * j);
            else
                v[j] = _mm512_setzero_si512();
        }
        __m512i set0 = _mm512_set1_epi8(-1);
        __m512i set1 = set0;
        for (std::size_t k = 0; k < W; ++k) {
            __m512i g = _mm512_permutex2var_epi8(v[0], gather_[k], v[1]);
            if constexpr (W == 3)
                g = _mm512_mask_permutexvar_epi8(g, upper_[k], gather_[k], v[2]);
            if constexpr (W == 4)
                g = _mm512_mask_blend_epi8(upper_[k], g, _mm512_permutex2var_epi8(v[2], gather_[k], v[3]));
            const __m512i h = _mm512_srli_epi16(g, 4);
            // AND of all three operands.
            set0 = _mm512_ternarylogic_epi32(set0, _mm512_permutexvar_epi8(g, low_[k][0]),
                                             _mm512_permutexvar_epi8(h, high_[k][0]), 0x80);
            set1 = _mm512_ternarylogic_epi32(set1, _mm512_permutexvar_epi8(g, low_[k][1]),
                                             _mm512_permutexvar_epi8(h, high_[k][1]), 0x80);
        }
        // The bits below the lowest one, counted: 8 for an empty set.
        const __m512i ones = _mm512_set1_epi8(-1);
        const __m512i index0 = _mm512_popcnt_epi8(_mm512_andnot_si512(set0, _mm512_add_epi8(set0, ones)));
        const __m512i index1 = _mm512_popcnt_epi8(_mm512_andnot_si512(set1, _mm512_add_epi8(set1, ones)));
        return _mm512_mask_add_epi8(index0, _mm512_testn_epi8_mask(set0, set0), index0, index1);
    }

    // Two indices to a byte, the first the high nibble.
    HUSHWRITE_AVX512 static __m256i Bytes(__m512i indices)
    {
        return _mm512_cvtepi16_epi8(_mm512_maddubs_epi16(indices, _mm512_set1_epi16(0x0110)));
    }

    // Decodes `pairs` pairs at `p` into `out`, ORing every index into
    // `indices` (bit 4 marks an unknown symbol). Masked loads and stores are
    // slow, so a last part group is taken whole, overlapping the one before;
    // only fewer than 32 pairs in all are masked.
    HUSHWRITE_AVX512 void Decode(const unsigned char* p, std::size_t pairs, unsigned char* out, __m512i& indices) const
    {
        if (pairs < 32) {
            const __m512i group = Indices(p, 2 * pairs);
            indices = _mm512_or_si512(indices, _mm512_maskz_mov_epi8(FirstBytes(2 * pairs), group));
            _mm256_mask_storeu_epi8(out, static_cast<__mmask32>(FirstBytes(pairs)), Bytes(group));
            return;
        }
        for (std::size_t done = 0;; done += 32) {
            const std::size_t at = done + 32 <= pairs ? done : pairs - 32;
            const __m512i group = Indices(p + 2 * W * at, 64);
            indices = _mm512_or_si512(indices, group);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), Bytes(group));
            if (at + 32 == pairs)
                return;
        }
    }

    HUSHWRITE_AVX512 static bool Unknown(__m512i indices)
    {
        return _mm512_test_epi8_mask(indices, _mm512_set1_epi8(0x10)) != 0;
    }

private:
    __m512i gather_[W];
    std::uint64_t upper_[W];
    __m512i low_[W][2];
    __m512i high_[W][2];
};

// Copies `count` bytes in whole vectors, reading past them while below
// `readable`; `to` has 64 bytes of room past them.
HUSHWRITE_AVX512 void CopyBytes(const unsigned char* from, std::size_t count, const unsigned char* readable,
                                unsigned char* to)
{
    for (std::size_t k = 0; k < count; k += 64) {
        if (from + k + 64 <= readable)
            _mm512_storeu_si512(to + k, _mm512_loadu_si512(from + k));
        else
            _mm512_storeu_si512(to + k, _mm512_maskz_loadu_epi8(FirstBytes(count - k), from + k));
    }
}

template <std::size_t W>
HUSHWRITE_AVX512 char* EncodeLines(const WideEncoderTables& tables, const unsigned char* bytes, std::size_t count,
                                   std::size_t& inLine, char* out)
{
    if (count == 0)
        return out;
    const GroupEncoder<W> encoder(tables);
    const std::size_t perLine = tables.bytesPerLine;
    std::size_t line = inLine;
    // A break goes before each byte that starts a line but the text's first.
    const std::size_t breaks = (line + count - 1) / perLine - (line == 0 ? 0 : (line - 1) / perLine);
    const char* const outEnd = out + 2 * W * count + 2 * breaks;
    const WideEncoderTables::Layout& lines = tables.lines;
    for (std::size_t pos = 0; pos < count;) {
        if (line == perLine) {
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
            line = 0;
        }
        // Whole lines, each with its break, while more bytes follow them.
        if (line == 0 && lines.vectors > 0) {
            while (count - pos >= 64 && count - pos > lines.bytesIn &&
                   static_cast<std::size_t>(outEnd - out) >= 64 * lines.vectors) {
                encoder.Lines(bytes + pos, out);
                pos += lines.bytesIn;
                out += lines.bytesOut;
            }
            if (pos == count)
                break;
        }
        const std::size_t n = std::min(perLine - line, count - pos);
        for (std::size_t k = 0; k < n; k += 32) {
            const std::size_t m = std::min<std::size_t>(32, n - k);
            char* const o = out + 2 * W * k;
            const bool roomy =
                count - pos - k >= 32 && static_cast<std::size_t>(outEnd - o) >= 64 * ((2 * W * m + 63) / 64);
            encoder.Run(bytes + pos + k, m, o, roomy);
        }
        out += 2 * W * n;
        line += n;
        pos += n;
    }
    inLine = line;
    return out;
}

template <std::size_t W>
HUSHWRITE_AVX512 bool DecodeSymbols(const WideSymbolTables& tables, const unsigned char* symbols, std::size_t pairs,
                                    unsigned char* out)
{
    const GroupDecoder<W> decoder(tables);
    __m512i indices = _mm512_setzero_si512();
    decoder.Decode(symbols, pairs, out, indices);
    return !decoder.Unknown(indices);
}

template <std::size_t W>
HUSHWRITE_AVX512 std::size_t DecodeLines(const WideSymbolTables& tables, const unsigned char* text,
                                         std::size_t lineBytes, std::size_t lines, unsigned char* out)
{
    const GroupDecoder<W> decoder(tables);
    const std::size_t perLine = lineBytes / (2 * W);
    const std::size_t stride = lineBytes + 2;
    const unsigned char* const readable = text + lines * stride;
    std::size_t done = 0;

    // Where lines are short, a group reads as many whole lines as fit in it
    // and in its W * 64 bytes, gathering their symbols across the breaks.
    // The breaks are checked one by one, and a group that does not decode is
    // left to the loop below, which finds the line at fault.
    const std::size_t lineSymbols = 2 * perLine;
    const std::size_t together =
        lineBytes <= 64 * W ? std::min(64 / lineSymbols, (64 * W - lineBytes) / stride + 1) : 0;
    if (together >= 2) {
        alignas(64) unsigned char gather[4][64] = {};
        std::uint64_t upper[4] = {};
        LayGather(W, together * lineSymbols, lineSymbols, stride, gather, upper);
        const GroupDecoder<W> across(tables, gather, upper);
        const __mmask64 used = FirstBytes(together * lineSymbols);
        // Each group reads W * 64 bytes and writes 32.
        for (; lines - done >= together && text + done * stride + 64 * W <= readable &&
               (lines - done) * perLine >= 32;
             done += together) {
            const unsigned char* const p = text + done * stride;
            bool shaped = true;
            for (std::size_t k = 0; k < together; ++k)
                shaped = shaped && p[k * stride + lineBytes] == '\r' && p[k * stride + lineBytes + 1] == '\n';
            if (!shaped)
                break;
            const __m512i indices = _mm512_maskz_mov_epi8(used, across.Indices(p, 64));
            if (decoder.Unknown(indices))
                break;
            // What is written past these lines' bytes is written again later.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done * perLine), decoder.Bytes(indices));
        }
    }

    // Lines are gathered without their breaks into a buffer that stays in
    // cache, so that groups run on across them; a line shorter than a group
    // would otherwise leave most of one unused.
    constexpr std::size_t kBuffer = 8 * 1024;
    alignas(64) unsigned char buffer[kBuffer + 64];
    const std::size_t batch = std::max<std::size_t>(1, kBuffer / lineBytes);
    while (done < lines) {
        const unsigned char* const first = text + done * stride;
        const std::size_t most = std::min(batch, lines - done);
        std::size_t shaped = 0;
        while (shaped < most && first[shaped * stride + lineBytes] == '\r' &&
               first[shaped * stride + lineBytes + 1] == '\n')
            ++shaped;
        if (shaped == 0)
            return done;
        __m512i indices = _mm512_setzero_si512();
        if (shaped > 1) {
            for (std::size_t k = 0; k < shaped; ++k)
                CopyBytes(first + k * stride, lineBytes, readable, buffer + k * lineBytes);
            decoder.Decode(buffer, shaped * perLine, out + done * perLine, indices);
        }
        if (shaped == 1 || decoder.Unknown(indices)) {
            // Line by line, to find the first that does not decode.
            for (std::size_t k = 0; k < shaped; ++k) {
                indices = _mm512_setzero_si512();
                decoder.Decode(first + k * stride, perLine, out + (done + k) * perLine, indices);
                if (decoder.Unknown(indices))
                    return done + k;
            }
        }
        done += shaped;
        if (shaped < most)
            return done;
    }
    return done;
}

}  // namespace

char* EncodeWideSymbols(const WideEncoderTables& tables, const unsigned char* bytes, std::size_t count,
                        std::size_t& inLine, char* out)
{
    switch (tables.width) {
    case 1:
        return EncodeLines<1>(tables, bytes, count, inLine, out);
    case 2:
        return EncodeLines<2>(tables, bytes, count, inLine, out);
    case 3:
        return EncodeLines<3>(tables, bytes, count, inLine, out);
    default:
        return EncodeLines<4>(tables, bytes, count, inLine, out);
    }
}

bool DecodeWideSymbols(const WideSymbolTables& tables, const unsigned char* symbols, std::size_t pairs,
                       unsigned char* out)
{
    switch (tables.width) {
    case 2:
        return DecodeSymbols<2>(tables, symbols, pairs, out);
    case 3:
        return DecodeSymbols<3>(tables, symbols, pairs, out);
    default:
        return DecodeSymbols<4>(tables, symbols, pairs, out);
    }
}

std::size_t DecodeWideLines(const WideSymbolTables& tables, const unsigned char* text, std::size_t lineBytes,
                            std::size_t lines, unsigned char* out)
{
    switch (tables.width) {
    case 2:
        return DecodeLines<2>(tables, text, lineBytes, lines, out);
    case 3:
        return DecodeLines<3>(tables, text, lineBytes, lines, out);
    default:
        return DecodeLines<4>(tables, text, lineBytes, lines, out);
    }
}

#else

bool CanCodeWideSymbols() { return false; }

char* EncodeWideSymbols(const WideEncoderTables&, const unsigned char*, std::size_t, std::size_t&, char* out)
{
    return out;
}

bool DecodeWideSymbols(const WideSymbolTables&, const unsigned char*, std::size_t, unsigned char*) { return false; }

std::size_t DecodeWideLines(const WideSymbolTables&, const unsigned char*, std::size_t, std::size_t, unsigned char*)
{
    return 0;
}

#endif

}  // namespace hushwrite::detail
