// Shared by the core's tests: CP932 literals, hex, test data, random bytes and long-text comparison.
#pragma once

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace hushwrite::test {

// The CP932 bytes of a UTF-8 literal (test sources are UTF-8).
inline std::string Sjis(std::string_view utf8)
{
    std::string out;
    if (!codepage::Utf8ToCp932(utf8, out))
        std::abort();
    return out;
}

inline std::string FromHex(std::string_view hex)
{
    std::string out;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16));
    return out;
}

inline std::string ToHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string DataPath(const std::string& name)
{
    return std::string(HUSHWRITE_TEST_DATA_DIR) + "/" + name;
}

// Random bytes in [lo, hi], never NUL unless lo is 0.
inline std::string RandomBytes(std::mt19937& rng, std::size_t n, int lo = 1, int hi = 255)
{
    std::uniform_int_distribution<int> dist(lo, hi);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(dist(rng));
    return s;
}

// Long texts compared: on a difference, where it starts and the sizes
// (EXPECT_EQ would diff texts of many lines line by line, for minutes).
inline ::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const auto [at, unused] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const std::size_t from = static_cast<std::size_t>(at - actual.begin());
    return ::testing::AssertionFailure() << "first difference at byte " << from << " (sizes " << actual.size()
                                         << " and " << expected.size() << "): \""
                                         << actual.substr(from, 16) << "\" against \"" << expected.substr(from, 16)
                                         << "\"";
}

}  // namespace hushwrite::test
