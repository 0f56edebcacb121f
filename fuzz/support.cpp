/*
 * Holds the helpers shared by the fuzzing targets. The first ScratchFile call creates a
 * per-process scratch folder, which is emptied and removed at exit. The whole-file write and read
 * helpers end the run through FUZZ_CHECK on any failure. A one-byte-at-a-time RC4 and a symbol
 * decoder give the engine reference results to compare against. The only shared state is the
 * folder path kept by Folder.
 */
#include "fuzz/support.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushwrite::fuzz {

namespace {

// The bases are tried in order: the override variable, the memory file system, TMPDIR, then /tmp.
// The first mkdtemp that succeeds wins, and it fills in the XXXXXX in place, so the returned
// string is the created path. If every base fails, the run aborts and reports errno from the last
// attempt.
std::string MakeScratchFolder()
{
    std::vector<std::string> bases;
    if (const char* env = std::getenv("HUSHWRITE_FUZZ_TMP"))
        bases.emplace_back(env);
    bases.emplace_back("/dev/shm");
    if (const char* env = std::getenv("TMPDIR"))
        bases.emplace_back(env);
    bases.emplace_back("/tmp");
    for (const std::string& base : bases) {
        std::string pattern = base + "/hushwrite-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()))
            return pattern;
    }
    std::fprintf(stderr, "no scratch folder: %s\n", std::strerror(errno));
    std::abort();
}

std::string& Folder()
{
    // An empty path means no folder has been made yet; ScratchFile tests exactly that.
    static std::string folder;
    return folder;
}

// Runs from atexit. It unlinks the folder's direct entries, skipping "." and "..", and then
// removes the folder.
void RemoveFolder()
{
    const std::string& folder = Folder();
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((folder + "/" + entry->d_name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

}  // namespace

std::string ScratchFile(const char* name)
{
    // The folder is made, and RemoveFolder registered, only on the first call, so cleanup is
    // registered once. Later calls with the same name return the same path, and each run
    // overwrites that file.
    if (Folder().empty()) {
        Folder() = MakeScratchFolder();
        std::atexit(RemoveFolder);
    }
    return Folder() + "/" + name;
}

void WriteFileOrDie(const std::string& path, std::string_view bytes)
{
    // O_TRUNC makes a short input fully replace a longer file left by the previous run.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    std::size_t done = 0;
    // write may take only part of the buffer, so the loop resumes at the offset reached. A zero
    // result fails the check rather than looping forever.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        FUZZ_CHECK(n > 0);
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

std::string ReadFileOrDie(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        FUZZ_CHECK(n >= 0);
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

// The key must not be empty, because key[i % key.size()] would divide by zero. The output keeps
// the length of data, with each byte XORed with the next keystream byte.
std::string ReferenceRc4(std::string_view key, std::string_view data)
{
    unsigned char S[256];
    for (int k = 0; k < 256; ++k)
        S[k] = static_cast<unsigned char>(k);
    unsigned j = 0;
    for (unsigned i = 0; i < 256; ++i) {
        j = (j + S[i] + static_cast<unsigned char>(key[i % key.size()])) & 255;
        std::swap(S[i], S[j]);
    }
    std::string out(data);
    unsigned i = 0;
    j = 0;
    for (char& c : out) {
        i = (i + 1) & 255;
        j = (j + S[i]) & 255;
        std::swap(S[i], S[j]);
        c = static_cast<char>(c ^ S[(S[i] + S[j]) & 255]);
    }
    return out;
}

// Dropping CR, LF and spaces comes first, so the width split ignores layout. The kept length must
// be a multiple of two symbols: with width 1, three kept characters give nullopt, while an empty
// text gives an empty string. Symbols at indexes 1 then 10 give the byte 1*16+10 = 26.
std::optional<std::string> ReferenceDecode(const CryptPattern& pattern, std::string_view symbolText)
{
    std::string kept;
    for (char c : symbolText) {
        if (c != '\r' && c != '\n' && c != ' ')
            kept += c;
    }
    const std::size_t width = static_cast<std::size_t>(pattern.symbolWidth());
    if (width == 0 || kept.size() % (2 * width) != 0)
        return std::nullopt;
    std::string bytes;
    int high = -1;
    for (std::size_t pos = 0; pos < kept.size(); pos += width) {
        const std::string_view symbol(kept.data() + pos, width);
        int index = -1;
        // If symbols repeat, the loop stops at the first match, so the lowest index wins.
        for (int k = 0; k < CryptPattern::kSymbolCount && index < 0; ++k) {
            if (pattern.symbols()[k] == symbol)
                index = k;
        }
        if (index < 0)
            return std::nullopt;
        if (high < 0) {
            high = index;
        } else {
            bytes += static_cast<char>(high * 16 + index);
            high = -1;
        }
    }
    return bytes;
}

bool SymbolsRoundTrip(const CryptPattern& pattern)
{
    const auto& symbols = pattern.symbols();
    for (int a = 0; a < CryptPattern::kSymbolCount; ++a) {
        if (symbols[a].find_first_of(" \r\n") != std::string::npos)
            return false;
        // Each symbol is compared only with earlier ones, which still covers every pair once.
        for (int b = 0; b < a; ++b) {
            if (symbols[a] == symbols[b])
                return false;
        }
    }
    return true;
}

bool SameSymbols(const CryptPattern& a, const CryptPattern& b)
{
    return a.patternName() == b.patternName() && a.symbolWidth() == b.symbolWidth() && a.symbols() == b.symbols();
}

bool IsValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        int len;
        char32_t cp;
        // The lead byte sets the sequence length and its payload bits; each continuation byte must
        // match 10xxxxxx and adds six bits.
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p < len)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // The table is indexed by length to reject overlong forms. For example, C0 80 decodes to
        // 0, which is below 0x80, so it fails.
        static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += len;
    }
    return true;
}

}  // namespace hushwrite::fuzz
