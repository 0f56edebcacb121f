/*
 * Checks that a hand-written INI file with CRLF line ends loads as written, reading both the
 * conversion options and the window rectangle from one Profile.
 */
#include "library/settings_file.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

namespace hushwrite {
namespace {

TEST(SettingsFile, OptionsAndPlacementReadAsWrittenByHand)
{
    test::TempFolder folder;
    // The negative coordinates and the CR Len outside the dialog's range check that values are
    // read without being clamped or rejected.
    folder.Write("s.ini", "[Application Inf]\r\nAutoCopy=0\r\nGoTop=1\r\nCR Len=5\r\n"
                          "[Window Inf]\r\nTop=-20\r\nLeft=-1200\r\nRight=-700\r\nBottom=480\r\nSplitPos=0\r\n");
    Profile profile(folder.File("s.ini"));
    ConversionOptions options;
    LoadOptions(profile, options);
    EXPECT_EQ(options.m_bAutoCopy, 0);
    EXPECT_EQ(options.m_bGoTop, 1);
    EXPECT_EQ(options.m_nCrLen, 5);  // loaded unchanged, out of the dialog's range
    const WindowPlacement p = LoadWindowPlacement(profile);
    EXPECT_EQ(p.top, -20);
    EXPECT_EQ(p.left, -1200);
    EXPECT_EQ(p.right, -700);
    EXPECT_EQ(p.bottom, 480);
}

}  // namespace
}  // namespace hushwrite
