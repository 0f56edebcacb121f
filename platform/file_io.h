// Whole-file reads, and whole-file writes that never leave a damaged file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace hushwrite {

// What an error number means, in English whatever the locale: the window sets
// the user's locale, whose wording may come in an encoding (EUC-JP, say)
// that the window's messages, written in UTF-8, would garble.
std::string ErrorText(int code);

// Everything that can be read from a descriptor, to its end.
[[nodiscard]] bool ReadAll(int fd, std::string& bytes);
// All of `bytes` to a descriptor, through short writes and interruptions.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes);

// Reads the file into `bytes`; on failure `error` names the file and the reason.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error);

// Opens a regular file for reading; -1 with `error` set otherwise (EISDIR
// for a folder, EINVAL for a pipe, a device or a socket). The open itself
// never waits: a pipe without a writer would hold it until someone writes,
// and a device can be read without end, so a file the user names in the
// window must be a regular one.
[[nodiscard]] int OpenRegularFile(const std::string& path, int& error);
// ReadWholeFile of a regular file only, as OpenRegularFile.
[[nodiscard]] bool ReadRegularFile(const std::string& path, std::string& bytes, std::string* error);

// Writes `bytes` to `target` through a temporary file in the same folder
// that is renamed over it, so an existing file is either replaced whole or
// left as it was. Something other than a regular file (a device, a pipe) is
// written in place, as is a file the user may write in a folder where they
// may not create one; a file the user may not write is refused. With `mode`,
// the file has that mode from then on (where it can be set); without, a
// replaced file keeps its mode and a new one gets the usual. `target` is
// taken as it is: a symlink there is replaced. `error` gets errno.
[[nodiscard]] bool ReplaceFile(const std::string& target, std::string_view bytes, std::optional<mode_t> mode,
                               int& error);

// Follows the symlinks of `path` one at a time to what they name, which need
// not exist yet, so that a file replaced there leaves the links as they are.
// With `descriptor`, a link that names a descriptor this process has open
// for writing (/dev/stdout is /proc/self/fd/1) ends the walk and
// `descriptor` gets it; otherwise it is -1.
[[nodiscard]] bool ResolveLinks(const std::string& path, std::string& resolved, int& error,
                                int* descriptor = nullptr);

// Whether a path naming a descriptor open for writing (/dev/stdout) means
// that descriptor: for a command line, where the shell opened it; not for a
// name typed in the window, whose descriptors are its own business.
enum class OpenDescriptors { Followed, WrittenTo };

// ReplaceFile through a symlink to its target; with WrittenTo, a path naming
// a descriptor open for writing is written to it, after what it holds. On
// failure `error` names the file and the reason.
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error,
                                  OpenDescriptors descriptors = OpenDescriptors::Followed);

}  // namespace hushwrite
