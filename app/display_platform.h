#pragma once

namespace hushwrite {

// The display platform the window asks Qt for, or nullptr to leave Qt's own
// choice. A native Wayland client hears of clipboard changes only while it
// has the keyboard focus, which would leave the clipboard watcher deaf, and
// it cannot read the keyboard's lock lights. Where a Wayland desktop also
// offers X11 (XWayland), the window asks for X11 instead; a platform the
// user names in QT_QPA_PLATFORM always wins. The arguments are the values of
// QT_QPA_PLATFORM, XDG_SESSION_TYPE, WAYLAND_DISPLAY and DISPLAY (nullptr
// when unset).
[[nodiscard]] const char* PreferredDisplayPlatform(const char* qpaPlatform, const char* sessionType,
                                                   const char* waylandDisplay, const char* x11Display);

}  // namespace hushwrite
