// The pattern library in section "CryptInf" of the settings file.
#include "library/crypt_pattern_list.h"

#include "platform/messages.h"
#include "platform/profile.h"
#include "stored_password_key.h"

#include <cstdlib>

namespace hushwrite {

namespace {

// Both LoadSettings and SaveSettings use this one section, so their key names must stay in step.
constexpr const char* kSection = "CryptInf";

// The pattern in which the stored password is written: sixteen distinct
// printable characters that the INI format keeps as they are.
constexpr const char* InternalPatternText = "G,h,3,q,W,x,7,K,m,2,Z,t,9,B,r,P";

// Fixed once; changing it makes every stored password unreadable.
constexpr std::string_view storedPasswordKey = HUSHWRITE_STORED_PASSWORD_KEY;
// The build stops if the key given for the stored password has any other length.
static_assert(storedPasswordKey.size() == 17, "the stored-password key is 17 characters");

// Builds the pattern afresh on each call, so encoding and decoding share no state.
CryptPattern InternalPattern()
{
    CryptPattern pattern;
    if (pattern.Build("INTERNAL", InternalPatternText) != 1)
        std::abort();  // the built-in text always builds
    return pattern;
}

// ("CryptId", 3) gives "CryptId3"; SaveSettings numbers from 0 in library order, and LoadSettings
// reads the same names back.
std::string Numbered(const char* key, std::size_t i)
{
    return key + std::to_string(i);
}

}  // namespace

// Stops at the first failure, checking the name before the symbols, and only that failure's text
// goes into message; a null message gives the result alone.
bool CryptPatternList::IsStorable(const CryptPattern& pattern, std::string* message)
{
    auto fail = [message](Msg id) {
        if (message)
            *message = MessageText(id);
        return false;
    };
    if (pattern.patternName().empty())
        return fail(Msg::PatternNameEmpty);
    if (pattern.patternName().find_first_of("\r\n") != std::string::npos)
        return fail(Msg::PatternLineBreak);
    for (const std::string& symbol : pattern.symbols()) {
        if (symbol.find_first_of("\r\n") != std::string::npos)
            return fail(Msg::PatternLineBreak);
    }
    return true;
}

std::string CryptPatternList::EncodeStoredPassword(std::string_view password)
{
    if (password.empty())
        return std::string();
    std::string symbols = InternalPattern().Encrypt(storedPasswordKey, password);
    // The stored value is one line, however long the password.
    std::string line;
    line.reserve(symbols.size());
    for (char c : symbols) {
        if (c != '\r' && c != '\n')
            line += c;
    }
    return line;
}

// The tests expect an empty result for a stored value it cannot read back, which LoadSettings then
// keeps as an empty password.
std::string CryptPatternList::DecodeStoredPassword(std::string_view stored)
{
    return InternalPattern().Decrypt(storedPasswordKey, stored);
}

void CryptPatternList::LoadSettings(Profile& profile)
{
    const int count = profile.GetProfileInt(kSection, "CryptNum", 0);
    // A missing, zero or negative count runs no iteration; the first missing, empty or refused
    // entry ends the loop, so later entries are ignored even when the count reaches them.
    for (int i = 0; i < count; ++i) {
        // Both are read before either is tested.
        const std::string name = profile.GetProfileString(kSection, Numbered("CryptId", i), "");
        const std::string text = profile.GetProfileString(kSection, Numbered("CryptStrDef", i), "");
        if (name.empty() || text.empty())
            break;
        auto pattern = std::make_unique<CryptPattern>();
        if (pattern->Build(name, text) != 1)
            break;
        // Add replaces an earlier pattern of the same name, so a repeated name keeps its later
        // definition in the later place.
        Add(std::move(pattern));
    }
    // The library is never left empty, which GetAt(0) below relies on.
    if (size() == 0)
        AddDefaultPattern();

    // The stored name is tried first, then "Normal" when no name is stored, then the first
    // pattern, so a loaded library always has a current pattern.
    currentPattern = Find(profile.GetProfileString(kSection, "CurrentPattern", DefaultPatternName));
    if (!currentPattern)
        currentPattern = GetAt(0);

    password = profile.GetProfileString(kSection, "Password", "");
    if (!password.empty())
        password = DecodeStoredPassword(password);
}

bool CryptPatternList::SaveSettings(Profile& profile) const
{
    if (!currentPattern)
        return true;
    // Each write sits to the left of && ok, so it still runs after an earlier failure.
    bool ok = profile.WriteProfileInt(kSection, "CryptNum", static_cast<int>(size()));
    std::size_t i = 0;
    for (const auto& pattern : patterns_) {
        ok = profile.WriteProfileString(kSection, Numbered("CryptId", i), pattern->patternName()) && ok;
        ok = profile.WriteProfileString(kSection, Numbered("CryptStrDef", i), pattern->GetPatternText()) && ok;
        ++i;
    }
    ok = profile.WriteProfileString(kSection, "CurrentPattern", currentPattern->patternName()) && ok;
    // An empty password writes no Password key, so a value already in the file stays there.
    if (!password.empty())
        ok = profile.WriteProfileString(kSection, "Password", EncodeStoredPassword(password)) && ok;
    return ok;
}

}  // namespace hushwrite
