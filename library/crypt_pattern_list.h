// The pattern library: the user's patterns in insertion order, the current
// pattern that enciphering uses, and the password.
#pragma once

#include "engine/crypt_pattern.h"

#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace hushwrite {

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

    std::string password;
    CryptPattern* currentPattern = nullptr;

private:
    std::list<std::unique_ptr<CryptPattern>> patterns_;
};

}  // namespace hushwrite
