// Runs a check in a child process whose address space may grow only a little
// beyond what the test has mapped already, so that a large allocation fails
// with std::bad_alloc as on a machine without the memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hushwrite::test {

// AddressSanitizer maps terabytes of shadow memory: no limit can be set there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimitable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimitable = false;
#else
constexpr bool kAddressSpaceLimitable = true;
#endif
#else
constexpr bool kAddressSpaceLimitable = true;
#endif

// Whether `check` returned true in a child limited to `headroom` more bytes
// of address space than this process has now.
inline bool HoldsWithLittleMemory(std::size_t headroom, const std::function<bool()>& check)
{
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit cap{limit, limit};
        ::setrlimit(RLIMIT_AS, &cap);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace hushwrite::test
