#include "engine/rc4.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace hushwrite {
namespace {

using test::FromHex;
using test::ToHex;

// The textbook algorithm, byte by byte: the reference for the unrolled one.
struct PlainRc4 {
    unsigned char S[256];
    int i = 0, j = 0;
    explicit PlainRc4(const std::string& key)
    {
        for (int k = 0; k < 256; ++k)
            S[k] = static_cast<unsigned char>(k);
        for (int k = 0, jj = 0; k < 256; ++k) {
            jj = (jj + S[k] + static_cast<unsigned char>(key[k % key.size()])) & 255;
            std::swap(S[k], S[jj]);
        }
    }
    unsigned char Next()
    {
        i = (i + 1) & 255;
        j = (j + S[i]) & 255;
        std::swap(S[i], S[j]);
        return S[(S[i] + S[j]) & 255];
    }
};

std::string Keystream(const std::string& key, std::size_t length)
{
    Rc4State state;
    Rc4Init(state, key.size(), reinterpret_cast<const unsigned char*>(key.data()));
    std::string zeros(length, '\0');
    std::string out(length, '\0');
    Rc4Crypt(state, length, reinterpret_cast<const unsigned char*>(zeros.data()),
             reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

// Every vector of RFC 6229 section 2: keys of 40 to 256 bits, offsets 0 to 4096.
TEST(Rc4, MatchesRfc6229Vectors)
{
    std::ifstream file(test::DataPath("rc4-rfc6229.txt"));
    ASSERT_TRUE(file) << "missing test data";
    std::string line;
    int checked = 0;
    std::string currentKey, stream;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string keyHex, expected;
        std::size_t offset = 0;
        fields >> keyHex >> offset >> expected;
        if (keyHex != currentKey) {
            currentKey = keyHex;
            stream = Keystream(FromHex(keyHex), 4112);
        }
        EXPECT_EQ(ToHex(stream.substr(offset, 16)), expected) << "key " << keyHex << " offset " << offset;
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

// The unrolled loop resynchronises on odd chunk sizes and in-place use, and
// agrees with the plain algorithm over long runs where j hits every window.
// Chunks are short (head and tail only) or long (whole blocks), so the
// blocks start at every alignment of i and cover a few hundred kilobytes.
TEST(Rc4, ChunkedInPlaceMatchesPlainAlgorithm)
{
    std::mt19937 rng(7);
    for (std::size_t keyLength : {1u, 3u, 16u, 255u, 256u, 300u}) {
        const std::string key = test::RandomBytes(rng, keyLength, 0, 255);
        const std::string data = test::RandomBytes(rng, 60000, 0, 255);
        PlainRc4 plain(key);
        std::string expected = data;
        for (auto& c : expected)
            c = static_cast<char>(c ^ plain.Next());

        Rc4State state;
        Rc4Init(state, key.size(), reinterpret_cast<const unsigned char*>(key.data()));
        std::string buffer = data;
        std::uniform_int_distribution<std::size_t> shortChunk(0, 37);
        std::uniform_int_distribution<std::size_t> longChunk(38, 5000);
        for (std::size_t done = 0; done < buffer.size();) {
            const std::size_t wanted = rng() % 2 ? shortChunk(rng) : longChunk(rng);
            const std::size_t n = std::min(wanted, buffer.size() - done);
            auto* p = reinterpret_cast<unsigned char*>(buffer.data() + done);
            Rc4Crypt(state, n, p, p);
            done += n;
        }
        EXPECT_EQ(buffer, expected) << "key length " << keyLength;
    }
}

TEST(Rc4, OnlyTheFirst256KeyBytesCount)
{
    const std::string a = std::string(256, 'k') + "tail one";
    const std::string b = std::string(256, 'k') + "another";
    EXPECT_EQ(Keystream(a, 64), Keystream(b, 64));
    std::string c = a;
    c[255] = 'x';
    EXPECT_NE(Keystream(a, 64), Keystream(c, 64));
}

}  // namespace
}  // namespace hushwrite
