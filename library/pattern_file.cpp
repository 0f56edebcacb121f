// Pattern definition files: one pattern a line, its name, a comma and its
// pattern text.
#include "library/crypt_pattern_list.h"

#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/message_sink.h"
#include "platform/messages.h"

#include <algorithm>

namespace hushwrite {

namespace {

// A pattern's name and symbols go through the panes and the clipboard as
// Unicode. One that does not come back the same (a file saved in UTF-8, a
// second code of a character CP932 holds twice) would encipher into text
// that nobody, this program included, can decipher.
bool ShowsAsItIs(const CryptPattern& pattern, std::string* reason)
{
    bool same = codepage::SurvivesUnicode(pattern.patternName());
    for (const std::string& symbol : pattern.symbols())
        same = same && codepage::SurvivesUnicode(symbol);
    if (!same)
        *reason = MessageText(Msg::PatternChangesInUnicode);
    return same;
}

}  // namespace

int CryptPatternList::ImportPatternFile(const std::string& path, MessageSink& messages)
{
    std::string bytes;
    // A pipe or a device named as a pattern file cannot be opened either.
    if (!ReadRegularFile(path, bytes, nullptr))
        return -1;

    // A Ctrl-Z ends the file, as reading a text file on Windows does: old
    // editors put one after the last line.
    bytes.resize(std::min(bytes.find('\x1a'), bytes.size()));

    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Lines end with LF; the CR of a CR LF goes with it, a lone CR stays.
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r' && end < bytes.size())
            line.remove_suffix(1);
        line = line.substr(0, line.find('\0'));  // a text ends at its first NUL
        if (line.empty())
            continue;
        ++lineNumber;

        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            messages.ShowMessage(FormatMessage(Msg::PatternFileLineError, {lineNumber}));
            return -1;
        }
        const std::string_view name = line.substr(0, comma);
        if (Find(name))
            continue;
        auto pattern = std::make_unique<CryptPattern>();
        std::string reason;
        if (pattern->Build(name, line.substr(comma + 1), &reason) != 1 || !IsStorable(*pattern, &reason) ||
            !ShowsAsItIs(*pattern, &reason)) {
            messages.ShowMessage(FormatMessage(Msg::PatternFileLineErrorReason, {lineNumber, reason}));
            return -1;
        }
        Add(std::move(pattern));
    }
    return 1;
}

int CryptPatternList::ExportPatternFile(const std::string& path, const std::vector<std::string>& names) const
{
    std::string bytes;
    for (const std::string& name : names) {
        const CryptPattern* pattern = Find(name);
        if (!pattern)
            continue;
        bytes += pattern->patternName();
        bytes += ',';
        bytes += pattern->GetPatternText();
        bytes += "\r\n";
    }
    return WriteWholeFile(path, bytes, nullptr) ? 1 : -1;
}

}  // namespace hushwrite
