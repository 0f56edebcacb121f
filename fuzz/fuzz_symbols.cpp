// The symbol codec and the cipher of one pattern, from a fuzzed pattern text,
// wrap width, password, symbol text and plain text.
//  - DecodeSymbols and Decrypt of any symbol text agree with the plain
//    reference decoder and the textbook RC4.
//  - EncodeSymbols has the documented length and line layout, and Encrypt is
//    the textbook RC4 written in symbols, also when RC4 runs in pieces.
//  - With sixteen distinct symbols free of space, CR and LF, decoding gives
//    the encoded bytes back, and Decrypt gives back an Encrypt-ed NUL-free text.
#include "engine/crypt_pattern.h"
#include "engine/rc4.h"
#include "fuzz/support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

using namespace hushwrite;
using namespace hushwrite::fuzz;

namespace {

std::string UpToNul(const std::string& s)
{
    return s.substr(0, s.find('\0'));
}

void CheckLayout(const CryptPattern& pattern, const std::string& encoded, std::size_t count)
{
    std::string joined;
    for (std::size_t k = 0; k < encoded.size(); ++k) {
        if (encoded.compare(k, 2, "\r\n") == 0)
            ++k;
        else
            joined += encoded[k];
    }
    FUZZ_CHECK(joined.size() == 2 * count * static_cast<std::size_t>(pattern.symbolWidth()));

    // A line holds the fewest whole bytes whose symbols reach the wrap width.
    const std::size_t perByte = 2 * static_cast<std::size_t>(pattern.symbolWidth());
    const long long wrap = pattern.wrapWidth;
    std::size_t lineLength = 0;
    std::size_t lines = 0;
    std::size_t pos = 0;
    while (pos <= encoded.size()) {
        std::size_t end = encoded.find("\r\n", pos);
        const bool last = end == std::string::npos;
        if (last)
            end = encoded.size();
        const std::size_t length = end - pos;
        if (lines == 0)
            lineLength = length;
        FUZZ_CHECK((length % perByte == 0 && length > 0) || count == 0);
        if (!last) {
            FUZZ_CHECK(length == lineLength);
            FUZZ_CHECK(static_cast<long long>(length) >= wrap);
            FUZZ_CHECK(length == perByte || static_cast<long long>(length - perByte) < wrap);
        } else {
            FUZZ_CHECK(length <= lineLength || lines == 0);
        }
        ++lines;
        pos = end + 2;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string patternText = in.ConsumeRandomLengthString(256);
    const int wrap = in.ConsumeIntegralInRange<int>(-2, 130);
    const std::string password = in.ConsumeRandomLengthString(300);
    const std::size_t split1 = in.ConsumeIntegralInRange<std::size_t>(0, 64);
    const std::size_t split2 = in.ConsumeIntegralInRange<std::size_t>(0, 64);
    const std::string symbolText = in.ConsumeRandomLengthString(4096);
    const std::string plain = in.ConsumeRemainingBytesAsString();

    CryptPattern pattern;
    if (pattern.Build("F", patternText) != 1)
        return 0;
    pattern.wrapWidth = wrap;

    // Decoding any text.
    std::string bytes = "stale";
    const bool decoded = pattern.DecodeSymbols(symbolText, bytes);
    const std::optional<std::string> expected = ReferenceDecode(pattern, symbolText);
    FUZZ_CHECK(decoded == expected.has_value());
    FUZZ_CHECK(decoded ? bytes == *expected : bytes.empty());
    const std::string deciphered = pattern.Decrypt(password, symbolText);
    if (!decoded || password.empty())
        FUZZ_CHECK(!decoded ? deciphered.empty() : deciphered.size() <= expected->size());
    else
        FUZZ_CHECK(deciphered == UpToNul(ReferenceRc4(password, *expected)));

    // Encoding.
    const auto* raw = reinterpret_cast<const unsigned char*>(plain.data());
    const std::string encoded = pattern.EncodeSymbols(raw, plain.size());
    FUZZ_CHECK(encoded.size() == pattern.EncodedSize(plain.size()));
    bool lineBreakInSymbol = false;
    for (const std::string& symbol : pattern.symbols())
        lineBreakInSymbol = lineBreakInSymbol || symbol.find_first_of("\r\n") != std::string::npos;
    if (!lineBreakInSymbol)
        CheckLayout(pattern, encoded, plain.size());
    const bool roundTrips = SymbolsRoundTrip(pattern);
    if (roundTrips) {
        FUZZ_CHECK(pattern.DecodeSymbols(encoded, bytes) && bytes == plain);
    }

    if (password.empty())
        return 0;

    // RC4 in up to three pieces is the same keystream.
    Rc4State state;
    Rc4Init(state, password.size(), reinterpret_cast<const unsigned char*>(password.data()));
    std::string cipher = plain;
    auto* c = reinterpret_cast<unsigned char*>(cipher.data());
    const std::size_t a = std::min(split1, cipher.size());
    const std::size_t b = std::min(a + split2, cipher.size());
    Rc4Crypt(state, a, c, c);
    Rc4Crypt(state, b - a, c + a, c + a);
    Rc4Crypt(state, cipher.size() - b, c + b, c + b);
    FUZZ_CHECK(cipher == ReferenceRc4(password, plain));

    const std::string enciphered = pattern.Encrypt(password, plain);
    FUZZ_CHECK(enciphered == pattern.EncodeSymbols(c, cipher.size()));
    if (roundTrips && !plain.empty() && plain.find('\0') == std::string::npos)
        FUZZ_CHECK(pattern.Decrypt(password, enciphered) == plain);
    return 0;
}
