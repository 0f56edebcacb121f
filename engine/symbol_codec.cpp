#include "engine/symbol_codec.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace hushwrite {

namespace {

// Byte classes for decoding; nibble values are 0 to 15.
constexpr std::uint8_t kSkip = 0x40;     // CR, LF and space are dropped wherever they stand
constexpr std::uint8_t kInvalid = 0x80;  // no symbol of the pattern

bool IsSkipped(unsigned char c) { return c == '\r' || c == '\n' || c == ' '; }

}  // namespace

SymbolEncoder::SymbolEncoder(const CryptPattern& pattern)
    : width_(static_cast<std::size_t>(pattern.symbolWidth()))
{
    // A line holds the fewest whole bytes whose symbols reach the wrap width;
    // at least one, also for a wrap width below 1.
    const long long perByte = 2 * static_cast<long long>(width_);
    const long long wrap = pattern.wrapWidth;
    bytesPerLine_ = wrap <= perByte ? 1 : static_cast<std::size_t>((wrap + perByte - 1) / perByte);

    const auto& symbols = pattern.symbols();
    if (width_ == 1) {
        for (int b = 0; b < 256; ++b) {
            const unsigned char pair[2] = {static_cast<unsigned char>(symbols[b >> 4][0]),
                                           static_cast<unsigned char>(symbols[b & 15][0])};
            std::memcpy(&pairs1_[b], pair, 2);
        }
    } else {
        pairs_.resize(256 * 2 * width_);
        for (int b = 0; b < 256; ++b) {
            char* entry = pairs_.data() + b * 2 * width_;
            std::memcpy(entry, symbols[b >> 4].data(), width_);
            std::memcpy(entry + width_, symbols[b & 15].data(), width_);
        }
    }
}

std::size_t SymbolEncoder::EncodedSize(std::size_t count) const
{
    if (count == 0)
        return 0;
    return 2 * width_ * count + 2 * ((count - 1) / bytesPerLine_);
}

char* SymbolEncoder::Encode(const unsigned char* bytes, std::size_t count, char* out)
{
    std::size_t inLine = inLine_;
    const std::size_t perLine = bytesPerLine_;
    const std::size_t pairWidth = 2 * width_;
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
        if (width_ == 1) {
            for (std::size_t k = 0; k < n; ++k)
                std::memcpy(out + 2 * k, &pairs1_[b[k]], 2);
        } else {
            const char* table = pairs_.data();
            for (std::size_t k = 0; k < n; ++k)
                std::memcpy(out + k * pairWidth, table + b[k] * pairWidth, pairWidth);
        }
        out += n * pairWidth;
        inLine += n;
        pos += n;
    }
    inLine_ = inLine;
    return out;
}

SymbolDecoder::SymbolDecoder(const CryptPattern& pattern)
    : pattern_(pattern), width_(static_cast<std::size_t>(pattern.symbolWidth()))
{
}

bool SymbolDecoder::Decode(std::string_view symbolText, std::string& bytes) const
{
    bytes.clear();
    if (width_ == 0)
        return false;
    return width_ == 1 ? DecodeWidth1(symbolText, bytes) : DecodeWide(symbolText, bytes);
}

bool SymbolDecoder::DecodeWidth1(std::string_view text, std::string& bytes) const
{
    std::uint8_t cls[256];
    std::memset(cls, kInvalid, sizeof cls);
    // Highest index first, so that a repeated symbol keeps its smallest index.
    for (int k = CryptPattern::kSymbolCount - 1; k >= 0; --k)
        cls[static_cast<unsigned char>(pattern_.symbols()[k][0])] = static_cast<std::uint8_t>(k);
    for (const unsigned char c : {'\r', '\n', ' '})
        cls[c] = kSkip;

    bytes.resize(text.size() / 2);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    std::uint8_t bad = 0;
    int high = -1;
    while (p < end) {
        const std::uint8_t v = cls[*p++];
        if (v & kSkip)
            continue;
        bad |= v;
        if (high < 0) {
            high = v;
        } else {
            *out++ = static_cast<unsigned char>((high << 4) | (v & 15));
            high = -1;
        }
    }
    if ((bad & kInvalid) || high >= 0) {
        bytes.clear();
        return false;
    }
    bytes.resize(static_cast<std::size_t>(out - reinterpret_cast<unsigned char*>(bytes.data())));
    return true;
}

bool SymbolDecoder::DecodeWide(std::string_view text, std::string& bytes) const
{
    // The copy without CR, LF and spaces.
    std::string copy;
    copy.reserve(text.size());
    for (char c : text) {
        if (!IsSkipped(static_cast<unsigned char>(c)))
            copy += c;
    }
    const std::size_t pairWidth = 2 * width_;
    if (copy.size() % pairWidth != 0)
        return false;
    const auto& symbols = pattern_.symbols();
    auto lookup = [&](const char* at) -> int {
        for (int k = 0; k < CryptPattern::kSymbolCount; ++k) {
            if (std::memcmp(symbols[k].data(), at, width_) == 0)
                return k;
        }
        return -1;
    };
    bytes.resize(copy.size() / pairWidth);
    for (std::size_t n = 0, pos = 0; pos < copy.size(); ++n, pos += pairWidth) {
        const int high = lookup(copy.data() + pos);
        const int low = high < 0 ? -1 : lookup(copy.data() + pos + width_);
        if (low < 0) {
            bytes.clear();
            return false;
        }
        bytes[n] = static_cast<char>((high << 4) | low);
    }
    return true;
}

}  // namespace hushwrite
