// What lasts from one run to the next outside the pattern library: the
// conversion options and the main window's placement, in the settings file.
#pragma once

#include "platform/profile.h"

#include <string>

namespace hushwrite {

// The settings file beside an executable: its path cut at the last "." of
// the file name (not of a folder name), then ".ini".
std::string SettingsPathFor(const std::string& executablePath, const char* extension = ".ini");

// The three conversion options, with the values of a first run.
struct ConversionOptions {
    int m_bAutoCopy = 1;
    int m_bGoTop = 0;
    int m_nCrLen = 70;
};

// "AutoCopy", "GoTop" and "CR Len" of "Application Inf", in this order.
void LoadOptions(Profile& profile, ConversionOptions& options);
[[nodiscard]] bool SaveOptions(Profile& profile, const ConversionOptions& options);

// The main window's outer rectangle and the upper pane's height ("Window Inf").
struct WindowPlacement {
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;
    int splitPos = 0;
};

WindowPlacement LoadWindowPlacement(Profile& profile);
[[nodiscard]] bool SaveWindowPlacement(Profile& profile, const WindowPlacement& placement);

}  // namespace hushwrite
