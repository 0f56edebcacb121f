/*
 * Keeps patterns in insertion order in patterns_, and byName_ maps each name to its entry so
 * lookup and removal need no scan. Names stay unique: adding a pattern with a taken name drops the
 * older one and appends the new one at the end. currentPattern points into the list and is cleared
 * when its pattern is removed.
 */
#include "library/crypt_pattern_list.h"

#include <cstdlib>

namespace hushwrite {

void CryptPatternList::Add(std::unique_ptr<CryptPattern> pattern)
{
    if (!pattern)
        return;
    std::string name(pattern->patternName());
    bool replacesCurrent = false;
    // If the replaced pattern was current, the flag carries that over to the new object after
    // Remove clears the pointer.
    if (const auto held = byName_.find(name); held != byName_.end()) {
        replacesCurrent = held->second->get() == currentPattern;
        Remove(held->second->get());
    }
    patterns_.push_back(std::move(pattern));
    byName_.emplace(std::move(name), std::prev(patterns_.end()));
    if (replacesCurrent)
        currentPattern = patterns_.back().get();
}

void CryptPatternList::Remove(const CryptPattern* pattern)
{
    if (!pattern)
        return;
    const auto held = byName_.find(std::string(pattern->patternName()));
    // Nothing is removed unless the entry under that name is this exact object; another pattern
    // with an equal name stays.
    if (held == byName_.end() || held->second->get() != pattern)
        return;
    // A removed current pattern must not leave a dangling pointer behind;
    // the caller chooses the next current pattern.
    if (currentPattern == pattern)
        currentPattern = nullptr;
    patterns_.erase(held->second);
    byName_.erase(held);
}

CryptPattern* CryptPatternList::Find(std::string_view name) const
{
    const auto held = byName_.find(std::string(name));
    return held == byName_.end() ? nullptr : held->second->get();
}

CryptPattern* CryptPatternList::GetAt(long long index) const
{
    if (index < 0 || static_cast<unsigned long long>(index) >= patterns_.size())
        return nullptr;
    // The walk goes from the front, so cost grows with the index.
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
