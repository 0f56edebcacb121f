// A pattern definition file (the whole input) imported into a library that
// holds "Normal".
//  - The import returns 1 without a message or -1 after exactly one, and
//    adds only patterns the settings file can keep.
//  - Exporting every pattern and importing that file into a fresh library
//    gives the same patterns in the same order.
//  - SaveSettings and Flush into a settings file, then LoadSettings into a
//    fresh library, give the same patterns, order and current pattern.
#include "engine/crypt_pattern.h"
#include "fuzz/support.h"
#include "library/crypt_pattern_list.h"
#include "platform/profile.h"

#include <unistd.h>

using namespace hushwrite;
using namespace hushwrite::fuzz;

namespace {

void StartLibrary(CryptPatternList& library)
{
    library.AddDefaultPattern();
    library.currentPattern = library.GetAt(0);
}

void CheckSameLibrary(const CryptPatternList& a, const CryptPatternList& b)
{
    FUZZ_CHECK(a.size() == b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        FUZZ_CHECK(SameSymbols(*a.GetAt(static_cast<long long>(k)), *b.GetAt(static_cast<long long>(k))));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string patternFile = ScratchFile("import.ptf");
    static const std::string exportFile = ScratchFile("export.ptf");
    static const std::string settingsFile = ScratchFile("settings.ini");
    WriteFileOrDie(patternFile, std::string_view(reinterpret_cast<const char*>(data), size));

    CryptPatternList library;
    StartLibrary(library);
    RecordingSink messages;
    const int imported = library.ImportPatternFile(patternFile, messages);
    FUZZ_CHECK(imported == 1 || imported == -1);
    FUZZ_CHECK(messages.shown.size() == (imported == 1 ? 0u : 1u));
    FUZZ_CHECK(library.GetAt(0)->patternName() == CryptPatternList::DefaultPatternName);
    std::vector<std::string> names;
    for (std::size_t k = 0; k < library.size(); ++k) {
        const CryptPattern* pattern = library.GetAt(static_cast<long long>(k));
        FUZZ_CHECK(CryptPatternList::IsStorable(*pattern));
        FUZZ_CHECK(library.Find(pattern->patternName()) == pattern);
        names.push_back(pattern->patternName());
    }
    if (library.size() == 1)
        return 0;  // nothing imported: both round trips would only carry "Normal"
    // The last pattern becomes current, so its name goes through the file too.
    library.currentPattern = library.GetAt(static_cast<long long>(library.size() - 1));

    // Pattern definition file round trip.
    FUZZ_CHECK(library.ExportPatternFile(exportFile, names) == 1);
    CryptPatternList exchanged;
    StartLibrary(exchanged);
    RecordingSink exchangeMessages;
    FUZZ_CHECK(exchanged.ImportPatternFile(exportFile, exchangeMessages) == 1);
    FUZZ_CHECK(exchangeMessages.shown.empty());
    CheckSameLibrary(library, exchanged);

    // Settings file round trip.
    unlink(settingsFile.c_str());
    {
        Profile profile(settingsFile);
        FUZZ_CHECK(library.SaveSettings(profile));
        std::string error;
        FUZZ_CHECK(profile.Flush(&error));
    }
    Profile profile(settingsFile);
    CryptPatternList loaded;
    loaded.LoadSettings(profile);
    CheckSameLibrary(library, loaded);
    FUZZ_CHECK(loaded.currentPattern && loaded.currentPattern->patternName() == library.currentPattern->patternName());
    return 0;
}
