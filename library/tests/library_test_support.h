// Shared by the library's tests: patterns every suite uses and the names a
// library holds.
#pragma once

#include "library/crypt_pattern_list.h"

#include <string>
#include <vector>

namespace hushwrite::test {

inline const std::string kLetters = "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p";
inline const std::string kDigits = "0,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F";

// The names in the library's order.
inline std::vector<std::string> Names(const CryptPatternList& list)
{
    std::vector<std::string> names;
    for (long long k = 0; list.GetAt(k); ++k)
        names.push_back(list.GetAt(k)->patternName());
    return names;
}

}  // namespace hushwrite::test
