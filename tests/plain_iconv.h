// One iconv call over the whole text, U+FFFD for each byte where it stops:
// the plain conversion that the code page module's must agree with, although
// it copies runs of ASCII and cuts the text around them. Shared by the unit
// tests and the fuzz target.
#pragma once

#include <cstddef>
#include <cstring>
#include <iconv.h>
#include <string>
#include <string_view>

namespace hushwrite::test {

inline std::string PlainCp932ToUtf8(std::string_view text)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string out(text.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1))
            break;
        std::memcpy(o, "\xEF\xBF\xBD", 3);
        o += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

}  // namespace hushwrite::test
