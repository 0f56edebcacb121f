// The INI layer: a document parsed from any bytes, one key set in it and one
// section removed, and the same write through a Profile onto a file.
//  - Serialize then Parse gives the same lines.
//  - A value without CR or LF set under a plain section and key name reads
//    back equal, before and after serializing; a refused Set changes
//    nothing; other entries read as before.
//  - RemoveSection leaves no value of that section and no other changed.
//  - Profile reads back what it wrote, ints included, and Flush writes
//    exactly the serialized document.
#include "fuzz/support.h"
#include "platform/ini_document.h"
#include "platform/profile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>

using namespace hushwrite;
using namespace hushwrite::fuzz;

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Looser than the document's own name matching, so names that differ here
// surely name different entries.
bool MaySameName(std::string_view a, std::string_view b)
{
    a = Trim(a);
    b = Trim(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (Lower(a[k]) != Lower(b[k]))
            return false;
    }
    return true;
}

// A name every writer must accept.
bool PlainName(std::string_view name)
{
    name = Trim(name);
    if (name.empty())
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == ' ' || c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

int ReferenceInt(std::string_view text)
{
    std::size_t k = 0;
    bool negative = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-'))
        negative = text[k++] == '-';
    long long value = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        value = std::min<long long>(value * 10 + (text[k] - '0'), 1LL << 32);
    value = negative ? -value : value;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(24);
    const std::string key = in.ConsumeRandomLengthString(24);
    const std::string value = in.ConsumeRandomLengthString(64);
    const std::string otherSection = in.ConsumeRandomLengthString(24);
    const std::string otherKey = in.ConsumeRandomLengthString(24);
    const int number = in.ConsumeIntegral<int>();
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    IniDocument doc = IniDocument::Parse(bytes);
    for (const std::string& line : doc.lines())
        FUZZ_CHECK(line.find('\n') == std::string::npos);
    FUZZ_CHECK(IniDocument::Parse(doc.Serialize()).lines() == doc.lines());

    // Set.
    const std::vector<std::string> before = doc.lines();
    const std::optional<std::string> otherBefore = doc.Get(otherSection, otherKey);
    const bool sameEntry = MaySameName(section, otherSection) && MaySameName(key, otherKey);
    const bool set = doc.Set(section, key, value);
    if (HasLineBreak(value))
        FUZZ_CHECK(!set);
    else if (PlainName(section) && PlainName(key))
        FUZZ_CHECK(set);
    if (!set) {
        FUZZ_CHECK(doc.lines() == before);
    } else {
        FUZZ_CHECK(doc.Get(section, key) == value);
        if (!sameEntry)
            FUZZ_CHECK(doc.Get(otherSection, otherKey) == otherBefore);
    }
    const std::string serialized = doc.Serialize();
    const IniDocument reread = IniDocument::Parse(serialized);
    FUZZ_CHECK(reread.lines() == doc.lines());
    FUZZ_CHECK(reread.Get(section, key) == doc.Get(section, key));
    FUZZ_CHECK(reread.Get(otherSection, otherKey) == doc.Get(otherSection, otherKey));

    // RemoveSection.
    IniDocument removed = doc;
    removed.RemoveSection(section);
    FUZZ_CHECK(!removed.Get(section, key));
    if (!MaySameName(section, otherSection))
        FUZZ_CHECK(removed.Get(otherSection, otherKey) == doc.Get(otherSection, otherKey));

    // Profile without a file: what it writes it reads.
    static const std::string nowhere = ScratchFile("never-written.ini");
    Profile memory(nowhere);
    IniDocument empty;
    const bool wrote = memory.WriteProfileString(section, key, value);
    FUZZ_CHECK(wrote == empty.Set(section, key, value));
    if (wrote) {
        FUZZ_CHECK(memory.GetProfileString(section, key, "\x01") == value);
        FUZZ_CHECK(memory.GetProfileInt(section, key, 7) == ReferenceInt(value));
    }
    if (memory.WriteProfileInt(otherSection, otherKey, number))
        FUZZ_CHECK(memory.GetProfileInt(otherSection, otherKey, 7) == number);

    // Profile on a file: Flush writes the document as Set left it. A refused
    // write leaves nothing to flush, so only accepted ones touch the disk.
    if (!set)
        return 0;
    static const std::string path = ScratchFile("settings.ini");
    WriteFileOrDie(path, bytes);
    Profile profile(path);
    FUZZ_CHECK(profile.WriteProfileString(section, key, value));
    std::string error;
    FUZZ_CHECK(profile.Flush(&error));
    FUZZ_CHECK(ReadFileOrDie(path) == serialized);
    return 0;
}
