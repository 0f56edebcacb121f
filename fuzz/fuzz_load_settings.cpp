// LoadSettings from a settings file holding the input.
//  - The library is never empty and its current pattern is one it holds.
//  - When the settings file can keep every loaded pattern, SaveSettings and
//    Flush onto the same file succeed, and loading it again gives the same
//    patterns, order, current pattern and password; the conversion options
//    in the file stay as they were.
#include "engine/crypt_pattern.h"
#include "fuzz/support.h"
#include "library/crypt_pattern_list.h"
#include "library/settings_file.h"
#include "platform/profile.h"

using namespace hushwrite;
using namespace hushwrite::fuzz;

namespace {

void CheckHeld(const CryptPatternList& library)
{
    FUZZ_CHECK(library.size() >= 1);
    FUZZ_CHECK(library.currentPattern);
    bool held = false;
    for (std::size_t k = 0; k < library.size(); ++k)
        held = held || library.GetAt(static_cast<long long>(k)) == library.currentPattern;
    FUZZ_CHECK(held);
}

bool SameOptions(const ConversionOptions& a, const ConversionOptions& b)
{
    return a.m_bAutoCopy == b.m_bAutoCopy && a.m_bGoTop == b.m_bGoTop && a.m_nCrLen == b.m_nCrLen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string settingsFile = ScratchFile("settings.ini");
    WriteFileOrDie(settingsFile, std::string_view(reinterpret_cast<const char*>(data), size));

    // One profile for loading and saving, as in a run of the window.
    Profile profile(settingsFile);
    CryptPatternList library;
    ConversionOptions options;
    library.LoadSettings(profile);
    LoadOptions(profile, options);
    CheckHeld(library);
    FUZZ_CHECK(library.password.find('\0') == std::string::npos);

    for (std::size_t k = 0; k < library.size(); ++k) {
        if (!CryptPatternList::IsStorable(*library.GetAt(static_cast<long long>(k))))
            return 0;
    }
    FUZZ_CHECK(library.SaveSettings(profile));
    std::string error;
    FUZZ_CHECK(profile.Flush(&error));
    CryptPatternList loaded;
    ConversionOptions optionsAfter;
    {
        Profile reread(settingsFile);
        loaded.LoadSettings(reread);
        LoadOptions(reread, optionsAfter);
    }
    CheckHeld(loaded);
    FUZZ_CHECK(loaded.size() == library.size());
    for (std::size_t k = 0; k < library.size(); ++k) {
        const auto at = static_cast<long long>(k);
        FUZZ_CHECK(SameSymbols(*loaded.GetAt(at), *library.GetAt(at)));
    }
    FUZZ_CHECK(loaded.currentPattern->patternName() == library.currentPattern->patternName());
    FUZZ_CHECK(loaded.password == library.password);
    FUZZ_CHECK(SameOptions(options, optionsAfter));
    return 0;
}
