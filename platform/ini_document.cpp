#include "platform/ini_document.h"

#include "platform/codepage.h"

#include <cstddef>
#include <utility>

namespace hushwrite {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII letters match in either case; double-byte characters must match
// exactly, because their second bytes may look like ASCII letters.
bool NamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (codepage::IsLeadByte(static_cast<unsigned char>(a[i]))) {
            if (a[i] != b[i])
                return false;
            if (i + 1 < a.size()) {
                ++i;
                if (a[i] != b[i])
                    return false;
            }
        } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

enum class LineKind { Other, Section, Key };

struct LineInfo {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, blanks trimmed
    std::size_t valueStart = 0;  // for a key: the byte after the first '='
};

LineInfo Classify(std::string_view line)
{
    LineInfo info;
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == ';')
        return info;
    if (line[first] == '[') {
        // ']' can be the second byte of a double-byte character.
        const std::size_t close = codepage::Find(line, "]", first + 1);
        if (close != std::string_view::npos) {
            info.kind = LineKind::Section;
            info.name = Trim(line.substr(first + 1, close - first - 1));
            return info;
        }
    }
    // '=' (0x3D) is never the second byte of a double-byte character.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return info;
    info.kind = LineKind::Key;
    info.name = Trim(line.substr(0, eq));
    info.valueStart = eq + 1;
    return info;
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

std::string_view Unquote(std::string_view raw)
{
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back())
        v = v.substr(1, v.size() - 2);
    return v;
}

// Quotes exactly the values that Unquote would otherwise alter.
std::string Quote(std::string_view value)
{
    const bool blankAtEnd = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    const bool looksQuoted = value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back();
    if (blankAtEnd || looksQuoted)
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes)
{
    IniDocument doc;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        else if (end > pos && bytes[end - 1] == '\r')
            --end;
        doc.lines_.emplace_back(bytes.substr(pos, end - pos));
        pos = next;
    }
    return doc;
}

std::string IniDocument::Serialize() const
{
    std::size_t size = 0;
    for (const std::string& line : lines_)
        size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const std::string& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// When a section appears more than once, only its first occurrence is read
// and written; the later ones are kept but ignored.
std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const
{
    section = Trim(section);
    key = Trim(key);
    bool inSection = false;
    bool seenSection = false;
    for (const std::string& line : lines_) {
        const LineInfo info = Classify(line);
        if (info.kind == LineKind::Section) {
            if (seenSection)
                break;
            inSection = NamesEqual(info.name, section);
            seenSection = inSection;
        } else if (inSection && info.kind == LineKind::Key && NamesEqual(info.name, key)) {
            return std::string(Unquote(std::string_view(line).substr(info.valueStart)));
        }
    }
    return std::nullopt;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    if (HasLineBreak(value) || HasLineBreak(section) || HasLineBreak(key))
        return false;

    // A name that would read back as something else (a key holding '=' or
    // opening with ';', a section name holding ']') cannot be written.
    const std::string header = "[" + std::string(section) + "]";
    const LineInfo headerInfo = Classify(header);
    if (headerInfo.kind != LineKind::Section || headerInfo.name != section)
        return false;
    const std::string keyLine = std::string(key) + "=" + Quote(value);
    const LineInfo keyInfo = Classify(keyLine);
    if (keyInfo.kind != LineKind::Key || keyInfo.name != key)
        return false;

    // The first section of that name only; see Get.
    std::size_t headerAt = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LineInfo info = Classify(lines_[i]);
        if (info.kind == LineKind::Section && NamesEqual(info.name, section)) {
            headerAt = i;
            break;
        }
    }
    if (headerAt == lines_.size()) {
        lines_.push_back(header);
        lines_.push_back(keyLine);
        return true;
    }

    std::size_t insertAt = headerAt + 1;
    for (std::size_t i = headerAt + 1; i < lines_.size(); ++i) {
        const LineInfo info = Classify(lines_[i]);
        if (info.kind == LineKind::Section)
            break;
        if (info.kind != LineKind::Key)
            continue;
        if (NamesEqual(info.name, key)) {
            // Keep the line's own spelling of the key and of the blanks around it.
            std::string replaced = lines_[i].substr(0, info.valueStart) + Quote(value);
            const LineInfo check = Classify(replaced);
            if (check.kind != LineKind::Key || !NamesEqual(check.name, key))
                return false;
            lines_[i] = std::move(replaced);
            return true;
        }
        insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), keyLine);
    return true;
}

void IniDocument::RemoveSection(std::string_view section)
{
    section = Trim(section);
    std::vector<std::string> kept;
    kept.reserve(lines_.size());
    bool removing = false;
    for (std::string& line : lines_) {
        const LineInfo info = Classify(line);
        if (info.kind == LineKind::Section)
            removing = NamesEqual(info.name, section);
        if (!removing)
            kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
}

}  // namespace hushwrite
