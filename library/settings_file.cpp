/*
 * Finds the settings file beside the executable and moves the conversion options and the main
 * window's placement between a Profile and plain structs. Each load passes a default for every
 * key, so a missing file or key gives the first-run values. Each save attempts every write and
 * reports false if any of them failed.
 */
#include "library/settings_file.h"

namespace hushwrite {

namespace {
constexpr const char* kApplication = "Application Inf";
constexpr const char* kWindow = "Window Inf";
}  // namespace

// Only '/' separates folders: "/opt/hw.d/hw.exe" has slash 9, name start 10 and dot 12, and
// becomes "/opt/hw.d/hw.ini"; in "/opt/hw.d/hw" the last dot, 7, lies before the name, so the
// extension is appended.
std::string SettingsPathFor(const std::string& executablePath, const char* extension)
{
    const std::size_t slash = executablePath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = executablePath.rfind('.');
    // A dot in a folder name, or one that starts a hidden file's name, is no extension.
    if (dot == std::string::npos || dot <= nameStart)
        return executablePath + extension;
    return executablePath.substr(0, dot) + extension;
}

void LoadOptions(Profile& profile, ConversionOptions& options)
{
    // These defaults match the ConversionOptions initialisers, so a fresh struct and a first load
    // agree.
    options.m_bAutoCopy = profile.GetProfileInt(kApplication, "AutoCopy", 1);
    options.m_bGoTop = profile.GetProfileInt(kApplication, "GoTop", 0);
    options.m_nCrLen = profile.GetProfileInt(kApplication, "CR Len", 70);
}

bool SaveOptions(Profile& profile, const ConversionOptions& options)
{
    bool ok = profile.WriteProfileInt(kApplication, "AutoCopy", options.m_bAutoCopy);
    ok = profile.WriteProfileInt(kApplication, "GoTop", options.m_bGoTop) && ok;
    ok = profile.WriteProfileInt(kApplication, "CR Len", options.m_nCrLen) && ok;
    return ok;
}

WindowPlacement LoadWindowPlacement(Profile& profile)
{
    WindowPlacement placement;
    placement.top = profile.GetProfileInt(kWindow, "Top", 0);
    placement.left = profile.GetProfileInt(kWindow, "Left", 0);
    placement.right = profile.GetProfileInt(kWindow, "Right", 0);
    placement.bottom = profile.GetProfileInt(kWindow, "Bottom", 0);
    placement.splitPos = profile.GetProfileInt(kWindow, "SplitPos", 0);
    return placement;
}

bool SaveWindowPlacement(Profile& profile, const WindowPlacement& placement)
{
    bool ok = profile.WriteProfileInt(kWindow, "Top", placement.top);
    ok = profile.WriteProfileInt(kWindow, "Left", placement.left) && ok;
    ok = profile.WriteProfileInt(kWindow, "Right", placement.right) && ok;
    ok = profile.WriteProfileInt(kWindow, "Bottom", placement.bottom) && ok;
    ok = profile.WriteProfileInt(kWindow, "SplitPos", placement.splitPos) && ok;
    return ok;
}

}  // namespace hushwrite
