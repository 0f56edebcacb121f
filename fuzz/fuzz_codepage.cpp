// The text conversions at the command line's edge, on any bytes.
//  - UTF-8 that converts is well-formed, no longer in CP932, and comes back
//    through Cp932ToUtf8 to the same CP932; kana, CJK ideographs and ASCII
//    (one CP932 code each) come back unchanged, also through the line-end
//    conversions the command line adds.
//  - A refusal names a character CP932 cannot carry, or none for malformed
//    UTF-8, and describes it in well-formed UTF-8.
//  - Cp932ToUtf8 gives what one iconv call over the whole text gives, always
//    well-formed UTF-8, stable under a round trip when nothing was replaced.
//  - LfToCrLf and CrLfToLf keep their rules.
//  - Find agrees with a character-by-character search: never a second byte.
#include "fuzz/support.h"
#include "platform/codepage.h"
#include "tests/plain_iconv.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

using namespace hushwrite;
using namespace hushwrite::fuzz;
namespace cp = hushwrite::codepage;

namespace {

// For well-formed UTF-8: whether every character has a CP932 code that no
// other character shares.
bool OnlyUniquelyMapped(std::string_view utf8)
{
    for (std::size_t k = 0; k < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[k]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int i = 1; i < len; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[k + i]) & 0x3F);
        k += static_cast<std::size_t>(len);
        const bool unique = cp < 0x80 || (cp >= 0x3041 && cp <= 0x3093) || (cp >= 0x30A1 && cp <= 0x30F6) ||
                            (cp >= 0x4E00 && cp <= 0x9FA0);
        if (!unique)
            return false;
    }
    return true;
}

void CheckUtf8ToCp932(std::string_view s)
{
    std::string out = "stale";
    cp::ConversionError error;
    if (!cp::Utf8ToCp932(s, out, &error)) {
        FUZZ_CHECK(out.empty());
        FUZZ_CHECK(error.line >= 1 && error.column >= 1);
        FUZZ_CHECK(error.line <= 1 + static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')));
        FUZZ_CHECK(IsValidUtf8(error.Describe()));
        if (error.codePoint == 0) {
            FUZZ_CHECK(!IsValidUtf8(s));
        } else {
            const std::string character = cp::Utf8Of(error.codePoint);
            FUZZ_CHECK(IsValidUtf8(character) && s.find(character) != std::string_view::npos);
            std::string ignored;
            FUZZ_CHECK(!cp::Utf8ToCp932(character, ignored));
        }
        return;
    }
    FUZZ_CHECK(IsValidUtf8(s));
    FUZZ_CHECK(out.size() <= s.size());
    const std::string back = cp::Cp932ToUtf8(out);
    std::string again;
    FUZZ_CHECK(cp::Utf8ToCp932(back, again) && again == out);
    const bool unique = OnlyUniquelyMapped(s);
    if (unique)
        FUZZ_CHECK(back == s);

    // The command line's text mode: LF in, CR LF in the core, LF out.
    if (s.find('\r') == std::string_view::npos) {
        const std::string wire = cp::LfToCrLf(out);
        const std::string shown = cp::CrLfToLf(cp::Cp932ToUtf8(wire));
        FUZZ_CHECK(cp::Utf8ToCp932(shown, again) && again == out);
        if (unique)
            FUZZ_CHECK(shown == s);
    }
}

void CheckCp932ToUtf8(std::string_view s)
{
    const std::string utf8 = cp::Cp932ToUtf8(s);
    FUZZ_CHECK(utf8 == hushwrite::test::PlainCp932ToUtf8(s));
    FUZZ_CHECK(IsValidUtf8(utf8));
    if (utf8.find("\xEF\xBF\xBD") != std::string::npos)
        return;
    std::string cp932;
    FUZZ_CHECK(cp::Utf8ToCp932(utf8, cp932));
    FUZZ_CHECK(cp::Cp932ToUtf8(cp932) == utf8);
}

void CheckLineEnds(std::string_view s)
{
    const std::string crlf = cp::LfToCrLf(s);
    std::size_t bare = 0;
    for (std::size_t k = 0; k < s.size(); ++k)
        bare += s[k] == '\n' && (k == 0 || s[k - 1] != '\r');
    FUZZ_CHECK(crlf.size() == s.size() + bare);
    for (std::size_t k = 0; k < crlf.size(); ++k)
        FUZZ_CHECK(crlf[k] != '\n' || (k > 0 && crlf[k - 1] == '\r'));
    FUZZ_CHECK(cp::LfToCrLf(crlf) == crlf);
    const std::string lf = cp::CrLfToLf(s);
    FUZZ_CHECK(cp::CrLfToLf(crlf) == lf);
    if (s.find('\r') == std::string_view::npos)
        FUZZ_CHECK(lf == s);
}

void CheckFind(std::string_view text, std::string_view needle, std::size_t seed)
{
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < text.size(); k += cp::IsLeadByte(static_cast<unsigned char>(text[k])) ? 2 : 1)
        starts.push_back(k);
    starts.push_back(text.size());

    const std::size_t from = starts[seed % starts.size()];
    std::size_t expected = std::string_view::npos;
    for (std::size_t start : starts) {
        if (start >= from && start + needle.size() <= text.size() &&
            text.compare(start, needle.size(), needle) == 0) {
            expected = start;
            break;
        }
    }
    FUZZ_CHECK(cp::Find(text, needle, from) == expected);

    // Any start, even a second byte or far beyond the end: a real match or none.
    for (const std::size_t start : {seed, std::string_view::npos - seed}) {
        const std::size_t found = cp::Find(text, needle, start);
        if (found != std::string_view::npos)
            FUZZ_CHECK(found >= start && found + needle.size() <= text.size() &&
                       text.compare(found, needle.size(), needle) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view s(reinterpret_cast<const char*>(data), size);
    CheckUtf8ToCp932(s);
    CheckCp932ToUtf8(s);
    CheckLineEnds(s);
    if (size >= 2) {
        const std::size_t needleLength = std::min<std::size_t>(data[0] % 8, size - 2);
        CheckFind(s.substr(2 + needleLength), s.substr(2, needleLength), data[1]);
    }
    return 0;
}
