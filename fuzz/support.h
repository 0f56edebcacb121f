// What the fuzzing targets share: property checks that end the run with a
// crash report, plain reference versions of the cipher and the symbol codec,
// and a scratch folder for the targets that need files.
#pragma once

#include "engine/crypt_pattern.h"
#include "platform/message_sink.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// abort() so that libFuzzer keeps the input that broke the property.
#define FUZZ_CHECK(cond)                                                                      \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

namespace hushwrite::fuzz {

// A folder of this process on a memory file system when there is one, so
// that writing and syncing files stays cheap; removed at exit.
std::string ScratchFile(const char* name);
void WriteFileOrDie(const std::string& path, std::string_view bytes);
std::string ReadFileOrDie(const std::string& path);

// RC4 written the textbook way, one byte at a time; `key` is not empty.
std::string ReferenceRc4(std::string_view key, std::string_view data);

// Symbol decoding as the user sees it: drop CR, LF and spaces, cut the rest
// into symbols of the pattern's width, each the first equal symbol's index.
std::optional<std::string> ReferenceDecode(const CryptPattern& pattern, std::string_view symbolText);

// Sixteen distinct symbols free of space, CR and LF: the codec round-trips.
bool SymbolsRoundTrip(const CryptPattern& pattern);

bool SameSymbols(const CryptPattern& a, const CryptPattern& b);

// Whether `text` is well-formed UTF-8 (no overlongs, surrogates or values
// beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);

class RecordingSink : public MessageSink {
public:
    MessageAnswer ShowMessage(std::string_view text, MessageButtons) override
    {
        shown.emplace_back(text);
        return MessageAnswer::Ok;
    }
    std::vector<std::string> shown;
};

}  // namespace hushwrite::fuzz
