// Armoured text: the framed symbol text that users exchange, and the
// conversions between it and plain text.
#pragma once

#include <string>
#include <string_view>

namespace hushwrite {

class CryptPattern;
class CryptPatternList;

class CryptConverter {
public:
    static constexpr std::string_view ArmourHeader = "<!-- Hushwrite PatternID:";
    static constexpr std::string_view ArmourTrailer = "Hushwrite -->";

    // Enciphers `text` (non-empty) with the library's current pattern and
    // password (non-empty); the pattern keeps `wrapWidth` afterwards.
    [[nodiscard]] std::string EncryptToArmour(const CryptPatternList& library, std::string_view text, int wrapWidth);

    // 1 when the text holds both markers, else -1 with errorText set.
    [[nodiscard]] int IsArmoured(std::string_view text);

    // 1: `text` becomes the body and `pattern` the pattern the header names.
    // -1 a marker is missing, -2 no body, -3 unknown pattern; text unchanged.
    [[nodiscard]] int ParseArmour(const CryptPatternList& library, std::string& text, CryptPattern*& pattern);

    // The deciphered text, or empty with errorText set.
    [[nodiscard]] std::string DecryptArmour(const CryptPatternList& library, std::string_view text);

    // The reason of the last failure; successes leave it alone.
    std::string errorText;

private:
    // Locates the frame; on success `name` and `body` view into `text`.
    [[nodiscard]] int LocateArmour(const CryptPatternList& library, std::string_view text, std::string_view& body,
                     CryptPattern*& pattern);
    void SetNotArmoured();
};

}  // namespace hushwrite
