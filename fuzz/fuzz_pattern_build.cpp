// CryptPattern::Build from a name (up to the first LF of the input) and a
// pattern text (the rest). A built pattern builds again from its own name and
// pattern text into the same record; a refusal gives one of the known
// messages and leaves the record as it was.
#include "engine/crypt_pattern.h"
#include "fuzz/support.h"
#include "platform/messages.h"

#include <algorithm>
#include <cstdint>

using namespace hushwrite;
using namespace hushwrite::fuzz;

namespace {

constexpr const char* kPrevious = "0,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F";

std::string_view UpToNul(std::string_view s)
{
    return s.substr(0, s.find('\0'));
}

// The first sixteen non-empty comma-separated tokens, when there are sixteen.
std::vector<std::string_view> FirstTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (tokens.size() < CryptPattern::kSymbolCount && pos <= text.size()) {
        const std::size_t comma = std::min(text.find(',', pos), text.size());
        if (comma > pos)
            tokens.push_back(text.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lf = input.find('\n');
    const std::string_view name = lf == std::string_view::npos ? std::string_view() : input.substr(0, lf);
    const std::string_view text = lf == std::string_view::npos ? input : input.substr(lf + 1);

    static const std::string kKnown[] = {
        MessageText(Msg::InternalSettingError),
        FormatMessage(Msg::PatternNameTooLong, {CryptPattern::kMaxNameBytes}),
        FormatMessage(Msg::PatternTooFewSymbols, {CryptPattern::kSymbolCount}),
        MessageText(Msg::PatternWidthsDiffer),
    };

    CryptPattern pattern;
    FUZZ_CHECK(pattern.Build("previous", kPrevious) == 1);
    std::string message = "untouched";
    const int result = pattern.Build(name, text, &message);
    FUZZ_CHECK(result == 1 || result == -1);

    const std::vector<std::string_view> tokens = FirstTokens(UpToNul(text));
    bool buildable = UpToNul(name).size() <= CryptPattern::kMaxNameBytes &&
                     tokens.size() == CryptPattern::kSymbolCount;
    for (std::string_view token : tokens)
        buildable = buildable && token.size() == tokens[0].size();
    FUZZ_CHECK(buildable == (result == 1));

    if (result != 1) {
        bool known = false;
        for (const std::string& k : kKnown)
            known = known || message == k;
        FUZZ_CHECK(known);
        FUZZ_CHECK(pattern.patternName() == "previous" && pattern.GetPatternText() == kPrevious &&
                   pattern.symbolWidth() == 1);
        return 0;
    }

    FUZZ_CHECK(message == "untouched");
    FUZZ_CHECK(pattern.patternName() == UpToNul(name));
    FUZZ_CHECK(pattern.symbolWidth() >= 1);
    for (int k = 0; k < CryptPattern::kSymbolCount; ++k)
        FUZZ_CHECK(pattern.symbols()[k] == tokens[k]);

    CryptPattern again;
    const std::string patternText = pattern.GetPatternText();
    FUZZ_CHECK(again.Build(pattern.patternName(), patternText) == 1);
    FUZZ_CHECK(SameSymbols(again, pattern) && again.GetPatternText() == patternText);
    return 0;
}
