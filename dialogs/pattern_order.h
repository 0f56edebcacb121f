// The order in which the dialogs list pattern names: as a reader of Japanese
// expects, letter case ignored, ties broken by the exact name.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace hushwrite {

class CryptPatternList;

struct ListedPattern {
    QString name;         // for the eye
    QByteArray coreName;  // the pattern's exact CP932 name, to find it again
};

// Every pattern of the library, sorted. Japanese collation is fixed rather
// than taken from the system so that every user sees the same order.
std::vector<ListedPattern> ListedPatterns(const CryptPatternList& library);

// Where list items keep `coreName`.
inline constexpr int kCoreNameRole = Qt::UserRole;

}  // namespace hushwrite
