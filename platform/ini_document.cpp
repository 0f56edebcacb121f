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

// A name as the look-ups compare it: ASCII letters match in either case;
// double-byte characters must match exactly, because their second bytes may
// look like ASCII letters.
std::string NameKey(std::string_view name)
{
    std::string key(name);
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (codepage::IsLeadByte(static_cast<unsigned char>(key[i])))
            ++i;
        else
            key[i] = AsciiLower(key[i]);
    }
    return key;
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

void IniDocument::AddLine(Block& block, std::string line, bool isKey, std::string_view name)
{
    if (isKey && &block != &blocks_.front()) {
        block.keys.emplace(NameKey(name), block.lines.size());
        block.insertAt = block.lines.size() + 1;
    }
    block.lines.push_back(std::move(line));
}

void IniDocument::IndexSections()
{
    sections_.clear();
    for (std::size_t b = 1; b < blocks_.size(); ++b)
        sections_.emplace(blocks_[b].name, b);
}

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
        const std::string_view line = bytes.substr(pos, end - pos);
        const LineInfo info = Classify(line);
        if (info.kind == LineKind::Section)
            doc.blocks_.push_back(Block{NameKey(info.name), {}, {}, 1});
        doc.AddLine(doc.blocks_.back(), std::string(line), info.kind == LineKind::Key, info.name);
        pos = next;
    }
    doc.IndexSections();
    return doc;
}

std::string IniDocument::Serialize() const
{
    std::size_t size = 0;
    for (const Block& block : blocks_) {
        for (const std::string& line : block.lines)
            size += line.size() + 2;
    }
    std::string out;
    out.reserve(size);
    for (const Block& block : blocks_) {
        for (const std::string& line : block.lines) {
            out += line;
            out += "\r\n";
        }
    }
    return out;
}

std::vector<std::string> IniDocument::lines() const
{
    std::vector<std::string> all;
    for (const Block& block : blocks_)
        all.insert(all.end(), block.lines.begin(), block.lines.end());
    return all;
}

// When a section appears more than once, only its first occurrence is read
// and written; the later ones are kept but ignored. So is a key's second line
// within a section.
std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const
{
    const auto block = sections_.find(NameKey(Trim(section)));
    if (block == sections_.end())
        return std::nullopt;
    const Block& found = blocks_[block->second];
    const auto line = found.keys.find(NameKey(Trim(key)));
    if (line == found.keys.end())
        return std::nullopt;
    const std::string_view text = found.lines[line->second];
    return std::string(Unquote(text.substr(Classify(text).valueStart)));
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    if (HasLineBreak(value) || HasLineBreak(section) || HasLineBreak(key))
        return false;

    // A name that would read back as something else (a key holding '=' or
    // opening with ';', a section name holding ']') cannot be written.
    std::string header = "[" + std::string(section) + "]";
    const LineInfo headerInfo = Classify(header);
    if (headerInfo.kind != LineKind::Section || headerInfo.name != section)
        return false;
    std::string keyLine = std::string(key) + "=" + Quote(value);
    const LineInfo keyInfo = Classify(keyLine);
    if (keyInfo.kind != LineKind::Key || keyInfo.name != key)
        return false;

    // The first section of that name only; see Get.
    const std::string sectionKey = NameKey(section);
    const auto found = sections_.find(sectionKey);
    if (found == sections_.end()) {
        Block& added = blocks_.emplace_back(Block{sectionKey, {}, {}, 1});
        AddLine(added, std::move(header), false, {});
        AddLine(added, std::move(keyLine), true, key);
        sections_.emplace(sectionKey, blocks_.size() - 1);
        return true;
    }

    Block& block = blocks_[found->second];
    const std::string name = NameKey(key);
    if (const auto line = block.keys.find(name); line != block.keys.end()) {
        std::string& text = block.lines[line->second];
        // Keep the line's own spelling of the key and of the blanks around it.
        std::string replaced = text.substr(0, Classify(text).valueStart) + Quote(value);
        const LineInfo check = Classify(replaced);
        if (check.kind != LineKind::Key || NameKey(check.name) != name)
            return false;
        text = std::move(replaced);
        return true;
    }
    // Only lines that are not keys follow the insertion place, so every key's
    // line stays where the index has it.
    block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(block.insertAt), std::move(keyLine));
    block.keys.emplace(name, block.insertAt);
    ++block.insertAt;
    return true;
}

void IniDocument::RemoveSection(std::string_view section)
{
    const std::string name = NameKey(Trim(section));
    std::vector<Block> kept;
    kept.reserve(blocks_.size());
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        if (b == 0 || blocks_[b].name != name)
            kept.push_back(std::move(blocks_[b]));
    }
    blocks_ = std::move(kept);
    IndexSections();
}

}  // namespace hushwrite
