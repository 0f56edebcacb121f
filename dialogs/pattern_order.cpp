/*
 * Builds the dialogs' list of pattern names. It pairs each name as shown with its exact bytes,
 * then sorts the pairs with a fixed Japanese collator that ignores letter case.
 */
#include "dialogs/pattern_order.h"

#include "library/crypt_pattern_list.h"
#include "platform/qt/pane_text.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace hushwrite {

std::vector<ListedPattern> ListedPatterns(const CryptPatternList& library)
{
    std::vector<ListedPattern> listed;
    listed.reserve(library.size());
    // Indices are walked until GetAt returns null, which ends the loop.
    for (long long k = 0; const CryptPattern* pattern = library.GetAt(k); ++k) {
        const std::string& name = pattern->patternName();
        listed.push_back({CoreTextToPane(name),
                          QByteArray(name.data(), static_cast<qsizetype>(name.size()))});
    }

    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(listed.begin(), listed.end(), [&collator](const ListedPattern& a, const ListedPattern& b) {
        if (const int order = collator.compare(a.name, b.name); order != 0)
            return order < 0;
        // Names the collator counts equal are ordered by exact UTF-16 comparison, and names equal
        // even then by their raw bytes. This makes the order total, so std::sort gives the same
        // result on every run.
        if (const int order = a.name.compare(b.name); order != 0)
            return order < 0;
        return a.coreName < b.coreName;
    });
    return listed;
}

}  // namespace hushwrite
