/*
 * Decides from four environment values whether to force Qt onto X11. That happens only when no
 * platform is named, an X11 display exists, and Wayland is signalled.
 */
#include "app/display_platform.h"

#include <cstring>

namespace hushwrite {

namespace {

// A null pointer and an empty string both count as unset.
bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

}  // namespace

const char* PreferredDisplayPlatform(const char* qpaPlatform, const char* sessionType,
                                     const char* waylandDisplay, const char* x11Display)
{
    if (IsSet(qpaPlatform) || !IsSet(x11Display))
        return nullptr;
    const bool wayland = IsSet(waylandDisplay) || (IsSet(sessionType) && std::strcmp(sessionType, "wayland") == 0);
    return wayland ? "xcb" : nullptr;
}

}  // namespace hushwrite
