#include "library/crypt_pattern_list.h"

#include <cstdlib>

namespace hushwrite {

void CryptPatternList::Add(std::unique_ptr<CryptPattern> pattern)
{
    if (!pattern)
        return;
    CryptPattern* held = Find(pattern->patternName());
    const bool replacesCurrent = held && held == currentPattern;
    if (held)
        Remove(held);
    patterns_.push_back(std::move(pattern));
    if (replacesCurrent)
        currentPattern = patterns_.back().get();
}

void CryptPatternList::Remove(const CryptPattern* pattern)
{
    if (!pattern || !Find(pattern->patternName()))
        return;
    // A removed current pattern must not leave a dangling pointer behind;
    // the caller chooses the next current pattern.
    if (currentPattern == pattern)
        currentPattern = nullptr;
    patterns_.remove_if([pattern](const std::unique_ptr<CryptPattern>& p) { return p.get() == pattern; });
}

CryptPattern* CryptPatternList::Find(std::string_view name) const
{
    for (const auto& p : patterns_) {
        if (p->patternName() == name)
            return p.get();
    }
    return nullptr;
}

CryptPattern* CryptPatternList::GetAt(long long index) const
{
    if (index < 0 || static_cast<unsigned long long>(index) >= patterns_.size())
        return nullptr;
    auto it = patterns_.begin();
    std::advance(it, index);
    return it->get();
}

void CryptPatternList::AddDefaultPattern()
{
    auto pattern = std::make_unique<CryptPattern>();
    if (pattern->Build(DefaultPatternName, DefaultPatternText) != 1)
        std::abort();  // the built-in text always builds
    Add(std::move(pattern));
}

}  // namespace hushwrite
