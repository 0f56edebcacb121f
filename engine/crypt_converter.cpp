#include "engine/crypt_converter.h"

#include "engine/crypt_pattern.h"
#include "library/crypt_pattern_list.h"
#include "platform/codepage.h"
#include "platform/large_buffer.h"
#include "platform/messages.h"

namespace hushwrite {

std::string CryptConverter::EncryptToArmour(const CryptPatternList& library, std::string_view text, int wrapWidth)
{
    CryptPattern& pattern = *library.currentPattern;
    pattern.wrapWidth = wrapWidth;
    const std::string& name = pattern.patternName();
    std::string out;
    ReserveLarge(out, ArmourHeader.size() + name.size() + 2 + pattern.EncodedSize(text.size()) + 2 +
                          ArmourTrailer.size() + 2);
    out += ArmourHeader;
    out += name;
    out += "\r\n";
    pattern.AppendEncrypted(library.password, text, out);
    out += "\r\n";
    out += ArmourTrailer;
    out += "\r\n";
    return out;
}

void CryptConverter::SetNotArmoured()
{
    errorText = FormatMessage(Msg::NotArmoured, {ArmourHeader, ArmourTrailer});
}

int CryptConverter::IsArmoured(std::string_view text)
{
    if (codepage::Find(text, ArmourHeader) != std::string_view::npos &&
        codepage::Find(text, ArmourTrailer) != std::string_view::npos)
        return 1;
    SetNotArmoured();
    return -1;
}

namespace {

// The name quoted in the message. A pattern's name is at most 16 bytes, so a
// longer one names nothing; a received text could make it megabytes long,
// and the box showing it would take the window for half a minute.
constexpr std::size_t kLongestQuotedName = 64;

std::string QuotedName(std::string_view name)
{
    if (name.size() <= kLongestQuotedName)
        return std::string(name);
    std::size_t end = 0;
    for (;;) {
        const std::size_t next =
            end + (codepage::IsLeadByte(static_cast<unsigned char>(name[end])) ? 2 : 1);
        if (next > kLongestQuotedName)
            break;
        end = next;
    }
    return std::string(name.substr(0, end)) + "\x81\x63";  // and an ellipsis
}

}  // namespace

int CryptConverter::LocateArmour(const CryptPatternList& library, std::string_view text, std::string_view& body,
                                 CryptPattern*& pattern)
{
    const std::size_t h = codepage::Find(text, ArmourHeader);
    const std::size_t t = codepage::Find(text, ArmourTrailer);
    if (h == std::string_view::npos || t == std::string_view::npos) {
        SetNotArmoured();
        return -1;
    }
    // The name runs to the first CR after the header (LF ends nothing here).
    const std::size_t nameStart = h + ArmourHeader.size();
    std::size_t e = text.find('\r', nameStart);
    if (e == std::string_view::npos)
        e = text.size();
    const std::string_view name = text.substr(nameStart, e - nameStart);

    // The two bytes after the name and the two before the trailer are the
    // line ends of the frame; what lies between is the body.
    const long long bodyLength = static_cast<long long>(t) - static_cast<long long>(e) - 4;
    if (bodyLength <= 0) {
        errorText = MessageText(Msg::BadSelection);
        return -2;
    }
    CryptPattern* found = name.empty() ? nullptr : library.Find(name);
    if (!found) {
        errorText = FormatMessage(Msg::PatternNotRegistered, {QuotedName(name)});
        return -3;
    }
    pattern = found;
    body = text.substr(e + 2, static_cast<std::size_t>(bodyLength));
    return 1;
}

int CryptConverter::ParseArmour(const CryptPatternList& library, std::string& text, CryptPattern*& pattern)
{
    std::string_view body;
    const int result = LocateArmour(library, text, body, pattern);
    if (result == 1)
        text = std::string(body);
    return result;
}

std::string CryptConverter::DecryptArmour(const CryptPatternList& library, std::string_view text)
{
    std::string_view body;
    CryptPattern* pattern = nullptr;
    if (LocateArmour(library, text, body, pattern) != 1)
        return std::string();
    std::string result = pattern->Decrypt(library.password, body);
    if (result.empty())
        errorText = MessageText(Msg::DecodeFailed);
    return result;
}

}  // namespace hushwrite
