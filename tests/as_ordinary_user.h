// Runs a piece of a test with the rights of an ordinary user, so that file
// permissions apply even when the tests run as root (root passes them all).
#pragma once

#include <functional>
#include <optional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hushwrite::test {

// The result of `body`, run directly by an ordinary user, or by root in a
// child process that has dropped to the "nobody" user; empty if that child
// could not be started or could not drop its rights. Files the body touches
// must be reachable by that user. Only the result crosses back: test
// assertions belong outside the body.
inline std::optional<bool> AsOrdinaryUser(const std::function<bool()>& body)
{
    if (::geteuid() != 0)
        return body();
    constexpr uid_t kNobody = 65534;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

// Where a file's own permission and its folder's disagree, the file's
// decides whether it is written, as if it were written where it is.
struct PermissionCase {
    const char* name;
    mode_t fileMode;
    mode_t folderMode;
    bool written;
};
inline constexpr PermissionCase kPermissionCases[] = {
    {"read-only file, writable folder", 0444, 0777, false},
    {"writable file, read-only folder", 0666, 0555, true},
};

}  // namespace hushwrite::test
