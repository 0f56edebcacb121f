/*
 * Builds a pattern record from a name and a comma-separated symbol text, and runs the
 * RC4-then-symbols pipeline in both directions. Encrypting passes the text in slices through one
 * Rc4State and a SymbolEncoder, appending to the output. Decrypting lets a SymbolDecoder hand back
 * pieces of bytes, each deciphered in place and kept up to the first NUL. The encode and decode
 * paths read the width and symbols that a successful Build sets.
 */
#include "engine/crypt_pattern.h"

#include "engine/rc4.h"
#include "engine/symbol_codec.h"
#include "platform/large_buffer.h"
#include "platform/messages.h"

#include <cstring>

namespace hushwrite {

namespace {

// A stored text ends at its first NUL.
std::string_view UpToNul(std::string_view text)
{
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Stores the reason only when the caller gave a place for it, and yields Build's failure code.
int Fail(std::string* message, std::string text)
{
    if (message)
        *message = std::move(text);
    return -1;
}

}  // namespace

int CryptPattern::Build(std::optional<std::string_view> name, std::optional<std::string_view> patternText,
                        std::string* message)
{
    if (!name || !patternText)
        return Fail(message, MessageText(Msg::InternalSettingError));
    const std::string_view nameText = UpToNul(*name);
    // The limit counts bytes before the first NUL: a 16-byte name passes, a 17-byte one fails.
    if (nameText.size() > static_cast<std::size_t>(kMaxNameBytes))
        return Fail(message, FormatMessage(Msg::PatternNameTooLong, {kMaxNameBytes}));

    const std::string_view text = UpToNul(*patternText);
    std::size_t pos = 0;
    // Runs of commas count as one separator, and leading or trailing commas are skipped. So
    // ",a,,b," yields a, then b, and every token is non-empty.
    auto nextToken = [&]() -> std::optional<std::string_view> {
        while (pos < text.size() && text[pos] == ',')
            ++pos;
        if (pos >= text.size())
            return std::nullopt;
        // find gives npos for the last token; min turns that into the text's end.
        const std::size_t end = std::min(text.find(',', pos), text.size());
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;
        return token;
    };

    std::array<std::string, kSymbolCount> symbols;
    std::size_t width = 0;
    // The first token's size sets the width every other must match. Tokens after the sixteenth are
    // not read.
    for (int k = 0; k < kSymbolCount; ++k) {
        const std::optional<std::string_view> token = nextToken();
        if (!token)
            return Fail(message, FormatMessage(Msg::PatternTooFewSymbols, {kSymbolCount}));
        if (k == 0)
            width = token->size();
        else if (token->size() != width)
            return Fail(message, MessageText(Msg::PatternWidthsDiffer));
        symbols[k] = std::string(*token);
    }
    // A width that an int cannot hold would be a pattern text of gigabytes.
    if (width > static_cast<std::size_t>(1) << 30)
        return Fail(message, MessageText(Msg::PatternWidthsDiffer));

    // Members change only here, after every check, so a failed Build leaves the record as it was.
    symbolWidth_ = static_cast<int>(width);
    symbols_ = std::move(symbols);
    patternName_ = std::string(nameText);
    return 1;
}

std::string CryptPattern::GetPatternText() const
{
    std::string text;
    // Width plus a comma per symbol: one byte more than the joined text needs.
    text.reserve(static_cast<std::size_t>(symbolWidth_ + 1) * kSymbolCount);
    for (int k = 0; k < kSymbolCount; ++k) {
        if (k > 0)
            text += ',';
        text += symbols_[k];
    }
    return text;
}

std::size_t CryptPattern::EncodedSize(std::size_t count) const
{
    return SymbolEncoder(*this).EncodedSize(count);
}

std::string CryptPattern::EncodeSymbols(const unsigned char* bytes, std::size_t count) const
{
    std::string out;
    SymbolEncoder encoder(*this);
    // Sized once from EncodedSize; Encode then writes straight into the buffer.
    ResizeLarge(out, encoder.EncodedSize(count));
    char* end = encoder.Encode(bytes, count, out.data());
    (void)end;
    return out;
}

bool CryptPattern::DecodeSymbols(std::string_view symbolText, std::string& bytes) const
{
    return SymbolDecoder(*this).Decode(symbolText, bytes);
}

std::string CryptPattern::Encrypt(std::string_view password, std::string_view text) const
{
    std::string out;
    AppendEncrypted(password, text, out);
    return out;
}

void CryptPattern::AppendEncrypted(std::string_view password, std::string_view text, std::string& out) const
{
    // Empty text returns before the key schedule, leaving out unchanged.
    if (text.empty())
        return;
    Rc4State state;
    Rc4Init(state, password.size(), reinterpret_cast<const unsigned char*>(password.data()));

    SymbolEncoder encoder(*this);
    const std::size_t size = encoder.EncodedSize(text.size());
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());

    // A slice is enciphered and encoded in cache, then appended: the output
    // is written once, and never filled with zeros first.
    constexpr std::size_t kEncodedChunk = 32 * 1024;
    // An upper bound on encoded bytes per cipher byte: two symbols plus a two-byte line break.
    const std::size_t mostPerByte = 2 * static_cast<std::size_t>(symbolWidth_) + 2;
    // The slice is rounded down to a multiple of 16 and capped at the cipher buffer's size. Width
    // 1 gives 8192. Width 4 gives 32768/10 = 3276, which rounds to 3264. From width 1024 on the
    // result is 0, and the in-place path runs.
    const std::size_t chunk = std::min<std::size_t>(8 * 1024, kEncodedChunk / mostPerByte / 16 * 16);
    if (chunk > 0) {
        ReserveLarge(out, out.size() + size);
        unsigned char cipher[8 * 1024];
        char encoded[kEncodedChunk];
        for (std::size_t done = 0; done < text.size();) {
            const std::size_t n = std::min(chunk, text.size() - done);
            // One Rc4State runs across all slices, so the keystream continues exactly as in a
            // single call.
            Rc4Crypt(state, n, in + done, cipher);
            const char* end = encoder.Encode(cipher, n, encoded);
            out.append(encoded, static_cast<std::size_t>(end - encoded));
            done += n;
        }
        return;
    }

    // Symbols too wide for the slices above: encode in place.
    const std::size_t start = out.size();
    // Here the output is sized first, and Encode advances o through it, 256 cipher bytes at a
    // time.
    ResizeLarge(out, start + size);
    char* o = out.data() + start;
    unsigned char cipher[256];
    for (std::size_t done = 0; done < text.size();) {
        const std::size_t n = std::min(sizeof cipher, text.size() - done);
        Rc4Crypt(state, n, in + done, cipher);
        o = encoder.Encode(cipher, n, o);
        done += n;
    }
}

std::string CryptPattern::Decrypt(std::string_view password, std::string_view symbolText) const
{
    struct Deciphering {
        Rc4State state;
        std::string text;
        bool cut = false;
    } run;
    Rc4Init(run.state, password.size(), reinterpret_cast<const unsigned char*>(password.data()));
    // Two symbols of symbolWidth_ bytes per byte. The check avoids dividing by zero for a record
    // Build never filled.
    if (symbolWidth_ > 0)
        ReserveLarge(run.text, symbolText.size() / (2 * static_cast<std::size_t>(symbolWidth_)));
    // Each decoded piece is deciphered while still in cache. Past the first
    // NUL nothing is kept, but the rest must still decode.
    auto decipher = [](void* context, unsigned char* bytes, std::size_t count) {
        auto& r = *static_cast<Deciphering*>(context);
        if (r.cut)
            return;
        // In place, since Rc4Crypt allows output to be its input.
        Rc4Crypt(r.state, count, bytes, bytes);
        // For example, a 10-byte piece with a NUL at offset 6 appends 6 bytes and sets cut.
        if (const void* nul = std::memchr(bytes, 0, count)) {
            count = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - bytes);
            r.cut = true;
        }
        r.text.append(reinterpret_cast<const char*>(bytes), count);
    };
    // A decode failure drops whatever was deciphered so far.
    if (!SymbolDecoder(*this).Decode(symbolText, decipher, &run))
        return std::string();
    return std::move(run.text);
}

}  // namespace hushwrite
