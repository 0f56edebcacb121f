// A cipher pattern: the sixteen symbols, one per nibble value, in which
// cipher bytes are written, and the cipher operations that use them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hushwrite {

class CryptPattern {
public:
    static constexpr int kMaxNameBytes = 16;
    static constexpr int kSymbolCount = 16;
    static constexpr int kDefaultWrapWidth = 60;

    CryptPattern() = default;
    CryptPattern(const CryptPattern&) = delete;
    CryptPattern& operator=(const CryptPattern&) = delete;
    CryptPattern(CryptPattern&&) = default;
    CryptPattern& operator=(CryptPattern&&) = default;

    // Builds the record from a name and a pattern text (sixteen symbols of one
    // byte width separated by commas). Returns 1, or -1 with the reason in
    // `message` when one is given. A missing (nullopt) name or text is an
    // internal error; texts end at their first NUL byte, as stored texts do.
    [[nodiscard]] int Build(std::optional<std::string_view> name, std::optional<std::string_view> patternText,
                            std::string* message = nullptr);

    // The sixteen symbols joined by single commas.
    std::string GetPatternText() const;

    int symbolWidth() const { return symbolWidth_; }
    const std::array<std::string, kSymbolCount>& symbols() const { return symbols_; }
    const std::string& patternName() const { return patternName_; }

    // Symbol text of `count` cipher bytes, broken into CR LF lines after
    // `wrapWidth` bytes of symbols (after every byte when below 1).
    std::string EncodeSymbols(const unsigned char* bytes, std::size_t count) const;
    // Bytes of a symbol text, ignoring CR, LF and spaces; false when a symbol
    // is unknown or the symbols do not pair up.
    [[nodiscard]] bool DecodeSymbols(std::string_view symbolText, std::string& bytes) const;

    // RC4 under `password` (non-empty), then the symbol text.
    [[nodiscard]] std::string Encrypt(std::string_view password, std::string_view text) const;
    // Same as Encrypt, appended to `out`.
    void AppendEncrypted(std::string_view password, std::string_view text, std::string& out) const;
    // The deciphered text up to its first NUL; empty on failure.
    [[nodiscard]] std::string Decrypt(std::string_view password, std::string_view symbolText) const;

    // Exact length of the symbol text for `count` cipher bytes.
    std::size_t EncodedSize(std::size_t count) const;

    // Line length in bytes of enciphered output; 60 in a new record.
    int wrapWidth = kDefaultWrapWidth;

private:
    int symbolWidth_ = 0;
    std::array<std::string, kSymbolCount> symbols_;
    std::string patternName_;
};

}  // namespace hushwrite
