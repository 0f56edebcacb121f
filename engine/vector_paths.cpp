/*
 * Decides once per process, from HUSHWRITE_VECTOR, whether the vector paths may run, caching the
 * answer in a static.
 */
#include "engine/vector_paths.h"

#include <cstdlib>
#include <cstring>

namespace hushwrite::detail {

bool VectorPathsAllowed()
{
    static const bool allowed = [] {
        const char* setting = std::getenv("HUSHWRITE_VECTOR");
        // An unset variable, or any value other than exactly "off", allows them.
        return setting == nullptr || std::strcmp(setting, "off") != 0;
    }();
    return allowed;
}

}  // namespace hushwrite::detail
