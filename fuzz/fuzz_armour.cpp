// Armoured text against a small library: three fixed patterns and one built
// from the input, any of them current.
//  - IsArmoured, ParseArmour and DecryptArmour on any text return their
//    documented codes, set errorText exactly on failure, and ParseArmour
//    leaves the text alone on failure; the three agree with each other.
//  - EncryptToArmour output is always armoured, and DecryptArmour gives the
//    text back when the pattern can carry it.
#include "engine/crypt_converter.h"
#include "engine/crypt_pattern.h"
#include "fuzz/support.h"
#include "library/crypt_pattern_list.h"
#include "platform/messages.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>

using namespace hushwrite;
using namespace hushwrite::fuzz;

namespace {

constexpr const char* kUntouched = "untouched";

void AddPattern(CryptPatternList& library, std::string_view name, std::string_view text)
{
    auto pattern = std::make_unique<CryptPattern>();
    if (pattern->Build(name, text) == 1)
        library.Add(std::move(pattern));
}

// Whether the header line can name the pattern and the body cannot be
// mistaken for a marker.
bool ArmourCarries(const CryptPattern& pattern)
{
    const std::string& name = pattern.patternName();
    return SymbolsRoundTrip(pattern) && !name.empty() && name.find('\r') == std::string::npos &&
           name.find(CryptConverter::ArmourTrailer) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string name = in.ConsumeRandomLengthString(24);
    const std::string patternText = in.ConsumeRandomLengthString(256);
    const std::string password = in.ConsumeRandomLengthString(64);
    const std::string plain = in.ConsumeRandomLengthString(1024);
    const int wrap = in.ConsumeIntegralInRange<int>(-2, 130);
    const std::size_t current = in.ConsumeIntegral<std::uint8_t>();
    const std::string text = in.ConsumeRemainingBytesAsString();

    CryptPatternList library;
    library.AddDefaultPattern();
    AddPattern(library, "Kana",
               "\x82\xa0,\x82\xa2,\x82\xa4,\x82\xa6,\x82\xa8,\x82\xa9,\x82\xab,\x82\xad,"
               "\x82\xaf,\x82\xb1,\x82\xb3,\x82\xb5,\x82\xb7,\x82\xb9,\x82\xbb,\x82\xbd");
    AddPattern(library, "Words", "and,bee,cat,dog,eel,fox,gnu,hen,ink,jay,kit,lid,mud,nut,owl,pig");
    AddPattern(library, name, patternText);
    library.currentPattern = library.GetAt(static_cast<long long>(current % library.size()));
    library.password = password;

    const std::string notArmoured =
        FormatMessage(Msg::NotArmoured, {CryptConverter::ArmourHeader, CryptConverter::ArmourTrailer});

    // Reading any text.
    CryptConverter converter;
    converter.errorText = kUntouched;
    const int armoured = converter.IsArmoured(text);
    FUZZ_CHECK(armoured == 1 || armoured == -1);
    FUZZ_CHECK(armoured == 1 ? converter.errorText == kUntouched : converter.errorText == notArmoured);

    converter.errorText = kUntouched;
    std::string body = text;
    CryptPattern marker;  // must survive failures
    CryptPattern* named = &marker;
    const int parsed = converter.ParseArmour(library, body, named);
    FUZZ_CHECK(parsed == 1 || parsed == -1 || parsed == -2 || parsed == -3);
    FUZZ_CHECK((parsed == -1) == (armoured == -1));
    if (parsed != 1) {
        FUZZ_CHECK(body == text);
        FUZZ_CHECK(named == &marker);
        FUZZ_CHECK(converter.errorText != kUntouched);
        if (parsed == -1)
            FUZZ_CHECK(converter.errorText == notArmoured);
        if (parsed == -2)
            FUZZ_CHECK(converter.errorText == MessageText(Msg::BadSelection));
    } else {
        FUZZ_CHECK(converter.errorText == kUntouched);
        FUZZ_CHECK(named && library.Find(named->patternName()) == named);
        FUZZ_CHECK(!body.empty() && text.find(body) != std::string::npos);
    }

    converter.errorText = kUntouched;
    const std::string deciphered = converter.DecryptArmour(library, text);
    if (deciphered.empty()) {
        FUZZ_CHECK(converter.errorText != kUntouched);
        if (parsed == 1)
            FUZZ_CHECK(converter.errorText == MessageText(Msg::DecodeFailed));
    } else {
        FUZZ_CHECK(converter.errorText == kUntouched);
        FUZZ_CHECK(parsed == 1 && deciphered == named->Decrypt(password, body));
    }

    // Writing: the text and the password must not be empty.
    if (plain.empty() || password.empty())
        return 0;
    CryptPattern& pattern = *library.currentPattern;
    const std::string armour = converter.EncryptToArmour(library, plain, wrap);
    FUZZ_CHECK(pattern.wrapWidth == wrap);
    converter.errorText = kUntouched;
    FUZZ_CHECK(converter.IsArmoured(armour) == 1 && converter.errorText == kUntouched);
    if (ArmourCarries(pattern)) {
        std::string framed = armour;
        CryptPattern* found = nullptr;
        FUZZ_CHECK(converter.ParseArmour(library, framed, found) == 1);
        FUZZ_CHECK(found == &pattern && framed == pattern.Encrypt(password, plain));
        if (plain.find('\0') == std::string::npos)
            FUZZ_CHECK(converter.DecryptArmour(library, armour) == plain);
    }
    return 0;
}
