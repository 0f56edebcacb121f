// The pattern library: the user's patterns in insertion order, the current
// pattern that enciphering uses, and the password.
#pragma once

#include "engine/crypt_pattern.h"

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hushwrite {

class MessageSink;
class Profile;

class CryptPatternList {
public:
    // Built-in text of the default pattern "Normal".
    static constexpr const char* DefaultPatternText = "0,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F";
    static constexpr const char* DefaultPatternName = "Normal";

    CryptPatternList() = default;
    CryptPatternList(const CryptPatternList&) = delete;
    CryptPatternList& operator=(const CryptPatternList&) = delete;

    // Takes a built pattern; a held pattern of the same name is destroyed and
    // the new one goes to the end. If the replaced pattern was current, the
    // new one becomes current.
    void Add(std::unique_ptr<CryptPattern> pattern);
    // Destroys a held pattern; a pattern the library does not hold is left
    // alone. Removing the current pattern leaves no current pattern.
    void Remove(const CryptPattern* pattern);
    // The first pattern of that name (byte-exact), or null.
    CryptPattern* Find(std::string_view name) const;
    // The pattern at a 0-based position, or null.
    CryptPattern* GetAt(long long index) const;
    void AddDefaultPattern();

    std::size_t size() const { return patterns_.size(); }

    // Whether the settings file can keep the pattern as it is: a name that is
    // not empty, and no CR or LF in the name or a symbol. `message` (CP932)
    // says why not.
    [[nodiscard]] static bool IsStorable(const CryptPattern& pattern, std::string* message = nullptr);

    // The library, its current pattern and the password from section
    // "CryptInf" of the settings file, into a freshly constructed library.
    void LoadSettings(Profile& profile);
    // Writes them back; false when the profile refused a value. Writes nothing
    // for a library that was never loaded (it has no current pattern).
    [[nodiscard]] bool SaveSettings(Profile& profile) const;
    static std::string EncodeStoredPassword(std::string_view password);
    static std::string DecodeStoredPassword(std::string_view stored);

    // Adds the patterns of a pattern definition file whose names are not held
    // yet. 1 when the whole file was read; -1 when it cannot be opened
    // (silently) or at the first faulty line (after showing a message).
    [[nodiscard]] int ImportPatternFile(const std::string& path, MessageSink& messages);
    // Writes the named patterns, in the order given, one per line; names not
    // held are skipped. 1 when the file was written, -1 otherwise.
    [[nodiscard]] int ExportPatternFile(const std::string& path, const std::vector<std::string>& names) const;

    std::string password;
    CryptPattern* currentPattern = nullptr;

private:
    using Patterns = std::list<std::unique_ptr<CryptPattern>>;

    Patterns patterns_;
    // Each held pattern's place by its name, so that finding or replacing one
    // does not walk a library of thousands of patterns (loading one would
    // take time that grows with its size squared). A held pattern is never
    // built again under another name.
    std::unordered_map<std::string, Patterns::iterator> byName_;
};

}  // namespace hushwrite
