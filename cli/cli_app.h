// hushwrite-cli: converts a text the way the window's convert command does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushwrite::cli {

// Exit statuses.
constexpr int kConverted = 0;
constexpr int kRefused = 1;
constexpr int kUsageError = 2;

// The outside world of one run, replaceable in tests.
struct Io {
    // Whole standard input; false when it cannot be read.
    std::function<bool(std::string&)> readInput;
    // Standard output; false when writing failed.
    std::function<bool(std::string_view)> writeOutput;
    // Standard error, UTF-8 text.
    std::function<void(std::string_view)> writeError;
    // Asks for the password on the terminal with echo off; nullopt without a terminal.
    std::function<std::optional<std::string>()> askPassword;
    // Folder of the executable, where the window's settings file lives.
    std::string programFolder;
};

// The process's own streams and terminal; argv0 helps find the program's
// folder where /proc cannot tell it.
Io SystemIo(const char* argv0 = nullptr);

[[nodiscard]] int Run(const std::vector<std::string>& args, Io& io);

}  // namespace hushwrite::cli
