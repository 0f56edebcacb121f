#include "platform/codepage.h"

#include "platform/large_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <memory>

namespace hushwrite::codepage {

namespace {

// One iconv descriptor per conversion, closed on every path.
struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvCloser>;

Converter Open(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return Converter(cd);
}

// Decodes the UTF-8 character at `p` (at most `n` bytes); 0 when malformed.
// Overlong forms, surrogates and values beyond U+10FFFF are malformed too:
// they name no character that the message could show.
char32_t DecodeUtf8(const unsigned char* p, std::size_t n)
{
    if (n == 0)
        return 0;
    const unsigned char c = p[0];
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || static_cast<std::size_t>(len) > n)
        return 0;
    if (len == 1)
        return c;
    char32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return cp;
}

void Locate(std::string_view text, std::size_t offset, ConversionError& error)
{
    error.line = 1;
    error.column = 1;
    for (std::size_t k = 0; k < offset && k < text.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (c == '\n') {
            ++error.line;
            error.column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++error.column;
        }
    }
}

// From the character start `k`, past whole eight-byte words below 0x80
// towards `limit`: such bytes are single-byte characters, so the result is a
// character start too. Armour is ASCII, and the marker searches walk all of it.
std::size_t SkipSingleBytes(std::string_view text, std::size_t k, std::size_t limit)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::uint64_t word; k + 8 <= limit; k += 8) {
        std::memcpy(&word, text.data() + k, 8);
        if (word & kHighBits)
            break;
    }
    return k;
}

// The end of the run of bytes below 0x80 that starts at `k`.
std::size_t AsciiRunEnd(std::string_view text, std::size_t k)
{
    k = SkipSingleBytes(text, k, text.size());
    while (k < text.size() && static_cast<unsigned char>(text[k]) < 0x80)
        ++k;
    return k;
}

// ASCII is the same in UTF-8 and in CP932, so long runs of it are copied
// rather than converted; armour is nothing else. Shorter runs go to iconv with
// the text around them, so that Japanese text with a few Latin words between
// its characters does not cost a call for each word.
constexpr std::size_t kCopiedRun = 32;

// Where the first run of at least kCopiedRun bytes below 0x80 at or after `k`
// begins, or where a shorter one that ends the text begins; else the size.
std::size_t NextCopiedRun(std::string_view text, std::size_t k)
{
    while (k < text.size()) {
        if (static_cast<unsigned char>(text[k]) >= 0x80) {
            ++k;
            continue;
        }
        const std::size_t end = AsciiRunEnd(text, k);
        if (end - k >= kCopiedRun || end == text.size())
            return k;
        k = end;
    }
    return text.size();
}

// Walks `text` as long ASCII runs, appended to `out` as they are, and the
// parts between them, each handed to `convert(from, to)`; a part ends
// `overlap` bytes into the run after it. False when `convert` said false.
template <class Convert>
bool ConvertBetweenRuns(std::string_view text, std::size_t overlap, std::string& out, Convert convert)
{
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t ascii = AsciiRunEnd(text, p);
        if (ascii - p >= kCopiedRun || ascii == text.size()) {
            out.append(text, p, ascii - p);
            p = ascii;
            continue;
        }
        const std::size_t next = std::min(NextCopiedRun(text, ascii) + overlap, text.size());
        if (!convert(p, next))
            return false;
        p = next;
    }
    return true;
}

// The first `c` at or after `from` within `text`, or null.
const char* Next(const char* from, std::string_view text, char c)
{
    const std::size_t left = static_cast<std::size_t>(text.data() + text.size() - from);
    return left == 0 ? nullptr : static_cast<const char*>(std::memchr(from, c, left));
}

// Appends what iconv makes of `in` to `out` through a small buffer, so that
// a long text is written once and never zero-filled ahead of the conversion.
// Returns (size_t)-1 with errno set as iconv does, but never for E2BIG.
std::size_t ConvertAppending(iconv_t cd, char*& in, std::size_t& inLeft, std::string& out)
{
    char block[16 * 1024];
    for (;;) {
        char* o = block;
        std::size_t outLeft = sizeof block;
        const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        const int error = errno;
        out.append(block, static_cast<std::size_t>(o - block));
        if (r != static_cast<std::size_t>(-1) || error != E2BIG) {
            errno = error;
            return r;
        }
    }
}

}  // namespace

std::size_t Find(std::string_view text, std::string_view needle, std::size_t from)
{
    if (needle.empty())
        return from <= text.size() ? from : std::string_view::npos;
    const std::size_t n = text.size();
    const char first = needle.front();
    std::size_t k = from;
    // Only lead bytes can shift the character grid, so skip ahead with memchr
    // for the needle's first byte and re-synchronise from the last known start.
    // Written so that a start far beyond the end (npos) cannot wrap around.
    while (k <= n && needle.size() <= n - k) {
        const void* hit = std::memchr(text.data() + k, first, n - k);
        if (!hit)
            return std::string_view::npos;
        const std::size_t h = static_cast<const char*>(hit) - text.data();
        // Walk characters from k to h; if h falls on a trail byte, move past it.
        std::size_t c = SkipSingleBytes(text, k, h);
        while (c < h)
            c += IsLeadByte(static_cast<unsigned char>(text[c])) ? 2 : 1;
        if (c != h) {  // h is the second byte of a double-byte character
            k = c;
            continue;
        }
        if (h + needle.size() > n)
            return std::string_view::npos;
        if (std::memcmp(text.data() + h, needle.data(), needle.size()) == 0)
            return h;
        k = h + (IsLeadByte(static_cast<unsigned char>(text[h])) ? 2 : 1);
    }
    return std::string_view::npos;
}

namespace {

// Whether a refused character can stand in the message itself. Controls
// (C1 ones too, which a terminal may act on), direction marks and overrides
// (they would turn the rest of the sentence around), invisible format
// characters, variation selectors and combining marks (they would join the
// bracket) are named by their code only.
bool ShownInMessage(char32_t cp)
{
    static constexpr struct {
        char32_t first, last;
    } kHidden[] = {
        {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x061C, 0x061C},
        {0x180B, 0x180F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E},
        {0x2060, 0x206F}, {0x20D0, 0x20FF}, {0x3099, 0x309A}, {0xD800, 0xDFFF}, {0xFE00, 0xFE0F},
        {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE0FFF},
    };
    for (const auto& range : kHidden) {
        if (cp >= range.first && cp <= range.last)
            return false;
    }
    return true;
}

}  // namespace

std::string ConversionError::DescribeInPassword() const
{
    char place[64];
    if (line > 1)
        std::snprintf(place, sizeof place, "%zu行目%zu文字目", line, column);
    else
        std::snprintf(place, sizeof place, "%zu文字目", column);
    return std::string("パスワードの") + place +
           (codePoint == 0 ? "はUTF-8として正しくないバイト列です。"
                           : "の文字はShift-JIS (CP932) で表せないため、パスワードに使えません。");
}

std::string Utf8Of(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

std::string ConversionError::Describe() const
{
    char buffer[160];
    if (codePoint == 0) {
        std::snprintf(buffer, sizeof buffer, "%zu行目%zu文字目: UTF-8として正しくないバイト列です。", line, column);
        return buffer;
    }
    const std::string glyph = ShownInMessage(codePoint) ? Utf8Of(codePoint) : std::string();
    std::snprintf(buffer, sizeof buffer, "%zu行目%zu文字目の文字「", line, column);
    std::string text = buffer;
    text += glyph;
    std::snprintf(buffer, sizeof buffer, "」(U+%04X) はShift-JIS (CP932) で表せないため、変換できません。",
                  static_cast<unsigned>(codePoint));
    text += buffer;
    return text;
}

bool Utf8ToCp932(std::string_view utf8, std::string& out, ConversionError* error)
{
    out.clear();
    if (utf8.empty())
        return true;
    Converter cd = Open("CP932", "UTF-8");
    if (!cd) {
        if (error)
            *error = ConversionError{};
        return false;
    }
    // CP932 never needs more bytes than UTF-8 for the same text.
    ReserveLarge(out, utf8.size());
    // A byte below 0x80 always starts a UTF-8 character, so the text can be
    // cut before any of them.
    return ConvertBetweenRuns(utf8, 0, out, [&](std::size_t from, std::size_t to) {
        char* in = const_cast<char*>(utf8.data()) + from;
        std::size_t inLeft = to - from;
        if (ConvertAppending(static_cast<iconv_t>(cd.get()), in, inLeft, out) != static_cast<std::size_t>(-1))
            return true;
        if (error) {
            const std::size_t at = static_cast<std::size_t>(in - utf8.data());
            error->codePoint = DecodeUtf8(reinterpret_cast<const unsigned char*>(in), utf8.size() - at);
            Locate(utf8, at, *error);
        }
        out.clear();
        return false;
    });
}

std::string Cp932ToUtf8(std::string_view cp932)
{
    std::string out;
    if (cp932.empty())
        return out;
    Converter cd = Open("UTF-8", "CP932");
    // Japanese text grows by half (two bytes become three); only half-width
    // kana grow more, and the string grows for them as it goes.
    ReserveLarge(out, cp932.size() + cp932.size() / 2);
    // A byte from 0x40 to 0x7E may be the second byte of a character, so a
    // run of ASCII after other bytes is cut after its first byte: iconv reads
    // that byte either with the one before or alone, and the next one starts
    // a character either way. Where the run starts the text, or follows a
    // copied run, it starts a character itself.
    (void)ConvertBetweenRuns(cp932, 1, out, [&](std::size_t from, std::size_t to) {
        char* in = const_cast<char*>(cp932.data()) + from;
        std::size_t inLeft = to - from;
        while (inLeft > 0) {
            if (cd && ConvertAppending(static_cast<iconv_t>(cd.get()), in, inLeft, out) != static_cast<std::size_t>(-1))
                break;
            // An invalid or cut byte: write U+FFFD for it and go on after it.
            out.append("\xEF\xBF\xBD");
            ++in;
            --inLeft;
        }
        return true;
    });
    return out;
}

bool SurvivesUnicode(std::string_view cp932)
{
    if (std::all_of(cp932.begin(), cp932.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return true;
    std::string back;
    return Utf8ToCp932(Cp932ToUtf8(cp932), back) && back == cp932;
}

std::string LfToCrLf(std::string_view text)
{
    std::size_t lfs = 0;
    for (const char* p = text.data(); (p = Next(p, text, '\n')) != nullptr; ++p)
        ++lfs;
    std::string out;
    ReserveLarge(out, text.size() + lfs);
    std::size_t start = 0;
    for (const char* p; (p = Next(text.data() + start, text, '\n')) != nullptr;) {
        const std::size_t lf = static_cast<std::size_t>(p - text.data());
        out.append(text, start, lf - start);
        if (lf == 0 || text[lf - 1] != '\r')
            out += '\r';
        out += '\n';
        start = lf + 1;
    }
    out.append(text, start);
    return out;
}

std::string CrLfToLf(std::string_view text)
{
    std::string out;
    ReserveLarge(out, text.size());
    std::size_t start = 0;
    for (const char* p; (p = Next(text.data() + start, text, '\n')) != nullptr;) {
        const std::size_t lf = static_cast<std::size_t>(p - text.data());
        // The CR before this LF belongs to the run when the run is not empty.
        const std::size_t end = lf > start && text[lf - 1] == '\r' ? lf - 1 : lf;
        out.append(text, start, end - start);
        out += '\n';
        start = lf + 1;
    }
    out.append(text, start);
    return out;
}

}  // namespace hushwrite::codepage
