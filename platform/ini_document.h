// One INI settings file held as its lines, so that every line the program does
// not change goes back to disk byte for byte. Texts are CP932 bytes and are
// never converted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hushwrite {

class IniDocument {
public:
    IniDocument() = default;

    // Splits at LF, dropping the CR of a CR LF; a last line without a line end
    // still counts. Never fails: lines that mean nothing are kept as they are.
    static IniDocument Parse(std::string_view bytes);

    // Every line followed by CR LF.
    std::string Serialize() const;

    // The value of `key` in the first `section` of that name, with blanks at
    // either end and one enclosing pair of matching quotes removed; nullopt
    // when there is no such key. Names match without regard to ASCII case.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Replaces the first `key` line of the section in place, or adds the key
    // after the last key line of the section, or adds the section at the end.
    // The value is quoted when the reader would otherwise alter it, so Get
    // gives back exactly `value`. False, with nothing changed, for a value
    // holding CR or LF, or for a name that would not read back as itself.
    [[nodiscard]] bool Set(std::string_view section, std::string_view key, std::string_view value);

    // Removes every section of that name: its header and its lines up to the
    // next header.
    void RemoveSection(std::string_view section);

    // All lines, in order.
    std::vector<std::string> lines() const;

private:
    // A section header with the lines up to the next header, or (the first
    // block, which has no header) the lines before the first header. Each
    // block knows where its keys are, so that a library of thousands of
    // patterns loads and saves in time that grows with its size, not with
    // the size squared.
    struct Block {
        std::string name;  // the header's name as look-ups compare it
        std::vector<std::string> lines;
        std::unordered_map<std::string, std::size_t> keys;  // each key's first line
        std::size_t insertAt = 1;  // after the last key line, or after the header
    };

    // Appends a line; a key line (`isKey`, named `name`) goes into the
    // block's index unless the block is the one without a header.
    void AddLine(Block& block, std::string line, bool isKey, std::string_view name);
    void IndexSections();

    std::vector<Block> blocks_ = std::vector<Block>(1);
    std::unordered_map<std::string, std::size_t> sections_;  // each name's first block
};

}  // namespace hushwrite
