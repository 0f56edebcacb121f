// Whole-file reads, and whole-file writes that never leave a damaged file.
#pragma once

#include <string>
#include <string_view>

namespace hushwrite {

// Everything that can be read from a descriptor, to its end.
[[nodiscard]] bool ReadAll(int fd, std::string& bytes);
// All of `bytes` to a descriptor, through short writes and interruptions.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes);

// Truncates the file at `path` and writes `bytes` where it is, for a file
// that cannot be replaced by a renamed one; `error` gets errno on failure.
[[nodiscard]] bool OverwriteFile(const std::string& path, std::string_view bytes, int& error);
// Whether this process may write the file at `path`; `error` gets errno if not.
[[nodiscard]] bool MayWrite(const std::string& path, int& error);

// Reads the file into `bytes`; on failure `error` names the file and the reason.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error);

// Writes through a temporary file in the same folder that is renamed over
// `path`, so an existing file is either replaced whole or left as it was.
// A path that names something other than a regular file (a device, a pipe)
// is written in place, as is a file the user may write in a folder where
// they may not create one. A file the user may not write is refused.
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace hushwrite
