// The settings file: values read and written by section and key, kept in
// memory and made lasting by Flush.
#pragma once

#include "platform/ini_document.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hushwrite {

class Profile {
public:
    explicit Profile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The file is read at the first call of any operation; a missing or
    // unreadable file counts as empty.

    // The value as an optional sign and decimal digits up to the first other
    // character (0 without digits), clamped to the int range; `defaultValue`
    // when the key is missing.
    int GetProfileInt(std::string_view section, std::string_view key, int defaultValue);
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue = "");

    [[nodiscard]] bool WriteProfileInt(std::string_view section, std::string_view key, int value);
    // False, with nothing written, for a value holding CR or LF or a name the
    // file cannot carry. Without a key, removes every section of that name
    // (the value is not used) and always succeeds.
    [[nodiscard]] bool WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                                          std::string_view value);

    // Replays this run's writes onto the file as it is now on disk and puts the
    // result in place atomically (mode 0600), so that keys written by other
    // runs survive. On failure the file is left as it was, the writes are kept
    // for another try, and `error` (when given) says why. Does nothing when
    // there is nothing to write.
    [[nodiscard]] bool Flush(std::string* error);

private:
    struct Write {
        std::string section;
        std::optional<std::string> key;  // nullopt removes the section
        std::string value;
    };

    IniDocument& Document();

    std::string path_;
    std::optional<IniDocument> document_;
    std::vector<Write> pending_;
};

}  // namespace hushwrite
