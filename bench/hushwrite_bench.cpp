// Throughput of RC4 and of the symbol cipher, measured against OpenSSL's RC4
// on the same sizes. Every case reports plain-text bytes per second.
#include "engine/crypt_pattern.h"
#include "engine/rc4.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using hushwrite::CryptPattern;
using hushwrite::Rc4State;

// 16 KiB and 8 MiB are the two text sizes; kWrap is the line width given to both symbol patterns.
constexpr std::int64_t kSmall = 16 * 1024;
constexpr std::int64_t kLarge = 8 * 1024 * 1024;
constexpr int kWrap = 70;

const unsigned char kKey[16] = {0x6b, 0x65, 0x79, 0x21, 0x3a, 0x0f, 0x91, 0xc4,
                                0x55, 0x10, 0xee, 0x7d, 0x02, 0x38, 0xa9, 0x46};
// The same sixteen key bytes, viewed as a string, serve as the password for the symbol cipher.
const std::string_view kPassword(reinterpret_cast<const char*>(kKey), sizeof kKey);

// Random text without NUL, so deciphering keeps every byte.
const std::string& PlainText(std::size_t size)
{
    // Built once, on first use, with a fixed seed; bytes range from 1 to 255.
    static std::string text = [] {
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> dist(1, 255);
        std::string s(static_cast<std::size_t>(kLarge), '\0');
        for (char& c : s)
            c = static_cast<char>(dist(rng));
        return s;
    }();
    static std::string small = text.substr(0, static_cast<std::size_t>(kSmall));
    // Any size other than the large one gets the 16 KiB prefix.
    return size == text.size() ? text : small;
}

const CryptPattern& Pattern(int width)
{
    // Two patterns, one with one-character symbols and one with three-character symbols. A Build
    // result other than 1 aborts, since the timings would mean nothing.
    static const CryptPattern patterns[] = {
        [] {
            CryptPattern p;
            if (p.Build("w1", "k,2,x,Q,7,m,r,Z,a,9,f,T,c,H,u,e") != 1)
                std::abort();
            p.wrapWidth = kWrap;
            return p;
        }(),
        [] {
            CryptPattern p;
            if (p.Build("w3", "ka-,ki-,ku-,ke-,ko-,sa.,si.,su.,se.,so.,ta!,ti!,tu!,te!,to!,na?") != 1)
                std::abort();
            p.wrapWidth = kWrap;
            return p;
        }(),
    };
    // Any width other than 1 selects the three-character pattern.
    return patterns[width == 1 ? 0 : 1];
}

void BM_OpensslRc4(benchmark::State& state)
{
    // Static, so the providers load once per process. RC4 lives in OpenSSL 3's legacy provider,
    // and once a provider is loaded explicitly the default one is no longer loaded implicitly, so
    // it is loaded here as well.
    static const bool loaded = OSSL_PROVIDER_load(nullptr, "legacy") && OSSL_PROVIDER_load(nullptr, "default");
    EVP_CIPHER* cipher = loaded ? EVP_CIPHER_fetch(nullptr, "RC4", nullptr) : nullptr;
    if (!cipher) {
        state.SkipWithError("OpenSSL RC4 is unavailable");
        return;
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // The context is set up once; each iteration continues the keystream, just as BM_Rc4Crypt does
    // with its state.
    EVP_EncryptInit_ex2(ctx, cipher, kKey, nullptr, nullptr);
    const std::string& text = PlainText(static_cast<std::size_t>(state.range(0)));
    std::vector<unsigned char> out(text.size());
    for (auto _ : state) {
        int outLength = 0;
        EVP_EncryptUpdate(ctx, out.data(), &outLength, reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
}
BENCHMARK(BM_OpensslRc4)->Arg(kSmall)->Arg(kLarge);

void BM_Rc4Crypt(benchmark::State& state)
{
    // Initialised once outside the loop, so key setup is excluded here and timed separately by
    // BM_Rc4Init.
    Rc4State rc4;
    hushwrite::Rc4Init(rc4, sizeof kKey, kKey);
    const std::string& text = PlainText(static_cast<std::size_t>(state.range(0)));
    std::vector<unsigned char> out(text.size());
    for (auto _ : state) {
        hushwrite::Rc4Crypt(rc4, text.size(), reinterpret_cast<const unsigned char*>(text.data()), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Rc4Crypt)->Arg(kSmall)->Arg(kLarge);

// The whole call as the application makes it, allocation of the result included.
void BM_Encrypt(benchmark::State& state)
{
    const CryptPattern& pattern = Pattern(static_cast<int>(state.range(0)));
    // Always the 8 MiB text, whatever the width argument.
    const std::string& text = PlainText(static_cast<std::size_t>(kLarge));
    for (auto _ : state) {
        std::string symbols = pattern.Encrypt(kPassword, text);
        benchmark::DoNotOptimize(symbols.data());
    }
    state.SetBytesProcessed(state.iterations() * kLarge);
}
BENCHMARK(BM_Encrypt)->ArgName("width")->Arg(1)->Arg(3);

void BM_Decrypt(benchmark::State& state)
{
    const CryptPattern& pattern = Pattern(static_cast<int>(state.range(0)));
    const std::string& text = PlainText(static_cast<std::size_t>(kLarge));
    // Enciphered once before timing. The round-trip check makes sure the timed call really
    // restores the plain text.
    const std::string symbols = pattern.Encrypt(kPassword, text);
    if (pattern.Decrypt(kPassword, symbols) != text) {
        state.SkipWithError("the symbol text does not decipher to the plain text");
        return;
    }
    for (auto _ : state) {
        std::string plain = pattern.Decrypt(kPassword, symbols);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(state.iterations() * kLarge);
}
BENCHMARK(BM_Decrypt)->ArgName("width")->Arg(1)->Arg(3);

void BM_Rc4Init(benchmark::State& state)
{
    Rc4State rc4;
    for (auto _ : state) {
        hushwrite::Rc4Init(rc4, sizeof kKey, kKey);
        // Marks the table as used, so the key setup cannot be optimised away.
        benchmark::DoNotOptimize(rc4.S);
        benchmark::ClobberMemory();
    }
    // Rate here is in key bytes per second.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sizeof kKey));
}
BENCHMARK(BM_Rc4Init);

}  // namespace

int main(int argc, char** argv)
{
    // Results of tens of MiB would otherwise be fresh mappings on every
    // iteration, and the page faults of first touch (in a virtual machine
    // several microseconds each) would swamp the cipher being measured. Kept
    // on the heap, the memory is reused as it would be by a long-running
    // program.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    // The trim threshold keeps freed memory at the top of the heap from going back to the system,
    // which the mmap threshold alone would not prevent.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    // Unknown command-line arguments end the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
