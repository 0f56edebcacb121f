// Where the running program lies: its settings file and manual are beside it.
#pragma once

#include <string>

namespace hushwrite {

// The running executable's full path, symbolic links resolved. The kernel's
// link /proc/self/exe says it; where that cannot be read (no /proc, as in
// some sandboxes and chroots) the path is worked out from argv[0] as the
// shell found it, so that the program never takes a settings file from
// whatever folder it was started in. As a last resort argv[0] itself.
std::string ExecutablePath(const char* argv0);

// ExecutablePath with the link to read and the search path given.
std::string FindExecutable(const std::string& selfLink, const char* argv0, const char* searchPath);

}  // namespace hushwrite
