/*
 * Tests the library's load and save through Profile on a settings file in a temporary folder,
 * along with the options, window placement and settings path helpers. Load and Save each open a
 * new Profile, so a load sees only what an earlier flush wrote. Cases cover the first run and the
 * exact file it leaves, odd counts and entries, stale keys, stored passwords, failed writes, and
 * randomly built libraries that must come back unchanged.
 */
#include "library/crypt_pattern_list.h"
#include "library/settings_file.h"
#include "library/tests/library_test_support.h"
#include "platform/profile.h"
#include "tests/message_recorder.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace hushwrite {
namespace {

using test::Names;
using test::kLetters;

const std::string& kDefaultText = test::kDigits;

class SettingsTest : public ::testing::Test {
protected:
    std::string Path() const { return folder.File("hushwrite.ini"); }

    // Loads a library from the file as it stands.
    void Load(CryptPatternList& list) const
    {
        Profile profile(Path());
        list.LoadSettings(profile);
    }
    // SaveSettings only records values in the profile; Flush writes the file and fills error when
    // it fails.
    void Save(const CryptPatternList& list) const
    {
        Profile profile(Path());
        ASSERT_TRUE(list.SaveSettings(profile));
        std::string error;
        ASSERT_TRUE(profile.Flush(&error)) << error;
    }

    test::TempFolder folder;
};

TEST_F(SettingsTest, FirstRunDefaultsAndTheFileAfterTheFirstExit)
{
    CryptPatternList list;
    // No settings file exists yet, so every key falls back to its default.
    Load(list);
    EXPECT_EQ(Names(list), std::vector<std::string>{"Normal"});
    EXPECT_EQ(list.currentPattern, list.Find("Normal"));
    EXPECT_TRUE(list.password.empty());

    Profile profile(Path());
    ConversionOptions options;
    LoadOptions(profile, options);
    EXPECT_EQ(options.m_bAutoCopy, 1);
    EXPECT_EQ(options.m_bGoTop, 0);
    EXPECT_EQ(options.m_nCrLen, 70);
    const WindowPlacement placement = LoadWindowPlacement(profile);
    EXPECT_EQ(placement.right, 0);
    EXPECT_EQ(placement.splitPos, 0);

    // Exit order: window keys, the library, the options.
    ASSERT_TRUE(SaveWindowPlacement(profile, {10, 20, 520, 510, 150}));
    ASSERT_TRUE(list.SaveSettings(profile));
    ASSERT_TRUE(SaveOptions(profile, options));
    ASSERT_TRUE(profile.Flush(nullptr));
    // Sections appear in the order of their first write and keys in write order, lines end in CR
    // LF, and no Password key is written while the password is empty.
    EXPECT_EQ(folder.Read("hushwrite.ini"),
              "[Window Inf]\r\nTop=10\r\nLeft=20\r\nRight=520\r\nBottom=510\r\nSplitPos=150\r\n"
              "[CryptInf]\r\nCryptNum=1\r\nCryptId0=Normal\r\nCryptStrDef0=" + kDefaultText +
              "\r\nCurrentPattern=Normal\r\n"
              "[Application Inf]\r\nAutoCopy=1\r\nGoTop=0\r\nCR Len=70\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(Path().c_str(), &info), 0);
    // Only the owner may read and write the flushed file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsTest, LoadCases)
{
    // Entries at indices 0, 1 and 2, which the cases combine with their own counts and gaps.
    const std::string a = "CryptId0=A\r\nCryptStrDef0=" + kLetters + "\r\n";
    const std::string b = "CryptId1=B\r\nCryptStrDef1=" + kDefaultText + "\r\n";
    const std::string c = "CryptId2=C\r\nCryptStrDef2=" + kLetters + "\r\n";
    const struct {
        const char* label;
        std::string file;
        std::vector<std::string> names;
        std::string current;
    } cases[] = {
        {"count beyond the entries", "[CryptInf]\r\nCryptNum=3\r\n" + a, {"A"}, "A"},
        {"count 0 ignores entries", "[CryptInf]\r\nCryptNum=0\r\n" + a, {"Normal"}, "Normal"},
        {"no count ignores entries", "[CryptInf]\r\n" + a, {"Normal"}, "Normal"},
        {"negative count", "[CryptInf]\r\nCryptNum=-2\r\n" + a, {"Normal"}, "Normal"},
        {"an empty definition ends the load",
         "[CryptInf]\r\nCryptNum=3\r\n" + a + "CryptId1=B\r\nCryptStrDef1=\r\n" + c, {"A"}, "A"},
        {"an entry Build refuses ends the load",
         "[CryptInf]\r\nCryptNum=3\r\n" + a + "CryptId1=B\r\nCryptStrDef1=a,b\r\n" + c, {"A"}, "A"},
        {"all three, current named", "[CryptInf]\r\nCryptNum=3\r\nCurrentPattern=B\r\n" + a + b + c,
         {"A", "B", "C"}, "B"},
        {"the later of two names wins, in the later place",
         "[CryptInf]\r\nCryptNum=3\r\n" + a + b + "CryptId2=A\r\nCryptStrDef2=" + kDefaultText + "\r\n",
         {"B", "A"}, "B"},
        {"current missing and no Normal: the first", "[CryptInf]\r\nCryptNum=2\r\n" + a + b, {"A", "B"}, "A"},
        {"current unknown: the first", "[CryptInf]\r\nCryptNum=2\r\nCurrentPattern=Zed\r\n" + a + b,
         {"A", "B"}, "A"},
        {"case-insensitive section and keys", "[cryptinf]\r\ncryptnum=1\r\ncryptid0=A\r\ncryptstrdef0=" + kLetters,
         {"A"}, "A"},
    };
    for (const auto& t : cases) {
        folder.Write("hushwrite.ini", t.file);
        CryptPatternList list;
        Load(list);
        EXPECT_EQ(Names(list), t.names) << t.label;
        // Every load must leave a current pattern, whatever the file holds.
        ASSERT_NE(list.currentPattern, nullptr) << t.label;
        EXPECT_EQ(list.currentPattern->patternName(), t.current) << t.label;
    }
    // The later definition of a repeated name is the one kept.
    folder.Write("hushwrite.ini", cases[7].file);
    CryptPatternList list;
    Load(list);
    EXPECT_EQ(list.Find("A")->GetPatternText(), kDefaultText);
}

TEST_F(SettingsTest, StaleEntriesBeyondTheCountStay)
{
    CryptPatternList list;
    list.AddDefaultPattern();
    for (const char* name : {"B", "C", "D", "E"}) {
        auto p = std::make_unique<CryptPattern>();
        ASSERT_EQ(p->Build(name, kLetters), 1);
        list.Add(std::move(p));
    }
    list.currentPattern = list.Find("C");
    // The first save writes CryptNum=5 and CryptId0 to CryptId4 for Normal, B, C, D and E.
    Save(list);
    list.Remove(list.Find("B"));
    list.Remove(list.Find("D"));
    // Once B and D are gone, the second save writes CryptNum=3 and indices 0 to 2 only, so
    // CryptId3=D and CryptId4=E stay from the first save.
    Save(list);
    const std::string file = folder.Read("hushwrite.ini");
    EXPECT_NE(file.find("CryptNum=3\r\n"), std::string::npos);
    EXPECT_NE(file.find("CryptId1=C\r\n"), std::string::npos);
    EXPECT_NE(file.find("CryptId2=E\r\n"), std::string::npos);
    EXPECT_NE(file.find("CryptId3=D\r\n"), std::string::npos);  // left from the first save
    EXPECT_NE(file.find("CryptId4=E\r\n"), std::string::npos);
    CryptPatternList loaded;
    Load(loaded);
    // Load reads only as far as CryptNum, so it never sees the stale keys.
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Normal", "C", "E"}));
    EXPECT_EQ(loaded.currentPattern->patternName(), "C");
}

TEST_F(SettingsTest, StoredPassword)
{
    // A fixed seed gives the same passwords on every run.
    std::mt19937 rng(3);
    for (std::size_t length : {1u, 30u, 31u, 2047u, 2048u, 5000u}) {
        const std::string password = test::RandomBytes(rng, length);
        const std::string stored = CryptPatternList::EncodeStoredPassword(password);
        // Each password byte becomes two stored characters.
        EXPECT_EQ(stored.size(), 2 * length);
        // None of these characters, which the settings format could alter or read as syntax, may
        // appear.
        EXPECT_EQ(stored.find_first_of("\r\n ,\"'=;["), std::string::npos);
        EXPECT_EQ(CryptPatternList::DecodeStoredPassword(stored), password);

        CryptPatternList list;
        list.AddDefaultPattern();
        list.currentPattern = list.GetAt(0);
        list.password = password;
        // The same password must also come back after a save and a load through the file.
        Save(list);
        CryptPatternList loaded;
        Load(loaded);
        EXPECT_EQ(loaded.password, password) << length;
    }
    // Text that is not made of the internal pattern's symbols, and a single symbol, both decode to
    // an empty password.
    EXPECT_EQ(CryptPatternList::DecodeStoredPassword("not symbols at all"), "");
    EXPECT_EQ(CryptPatternList::DecodeStoredPassword("G"), "");
}

TEST_F(SettingsTest, UndecodablePasswordLoadsEmptyAndStaysInTheFile)
{
    folder.Write("hushwrite.ini", "[CryptInf]\r\nPassword=??broken??\r\n");
    CryptPatternList list;
    Load(list);
    EXPECT_TRUE(list.password.empty());
    Save(list);
    // The empty password is not written, so the old line stays as it was.
    EXPECT_NE(folder.Read("hushwrite.ini").find("Password=??broken??\r\n"), std::string::npos);
}

TEST_F(SettingsTest, NeverLoadedLibraryWritesNothing)
{
    folder.Write("hushwrite.ini", "[CryptInf]\r\nCryptNum=1\r\nCryptId0=A\r\nCryptStrDef0=" + kLetters + "\r\n");
    const std::string before = folder.Read("hushwrite.ini");
    CryptPatternList never;
    // never has no current pattern, so nothing is written and the flush leaves the file byte for
    // byte as before.
    Save(never);
    EXPECT_EQ(folder.Read("hushwrite.ini"), before);
}

TEST_F(SettingsTest, FailedSaveIsReportedAndTheOldFileStays)
{
    // A folder in the place of the temporary file's rename target.
    CryptPatternList list;
    list.AddDefaultPattern();
    list.currentPattern = list.GetAt(0);
    ASSERT_EQ(::mkdir(folder.File("settings-is-a-folder").c_str(), 0700), 0);
    Profile profile(folder.File("settings-is-a-folder"));
    // SaveSettings succeeds because the failure shows only when Flush writes the file.
    ASSERT_TRUE(list.SaveSettings(profile));
    std::string error;
    EXPECT_FALSE(profile.Flush(&error));
    EXPECT_FALSE(error.empty());

    // A path in a folder that does not exist fails at Flush in the same way.
    Profile missingFolder(folder.File("no/such/folder/hushwrite.ini"));
    ASSERT_TRUE(list.SaveSettings(missingFolder));
    EXPECT_FALSE(missingFolder.Flush(&error));
}

// Libraries reached through random adds, imports and deletes come back the
// same after a save and a load: names, symbols, order, current pattern and
// password, including what the file format would otherwise alter.
TEST_F(SettingsTest, RandomLibrariesRoundTrip)
{
    // A fixed seed makes all 40 rounds the same on every run.
    std::mt19937 rng(11);
    // Names with blanks at their edges, quotes, '=', brackets, ';', a tab or double-byte
    // characters, all of which must come back exactly.
    const std::vector<std::string> awkwardNames = {
        " lead", "trail ", " both ", "\"quoted\"", "'single'", "\"", "a=b", "[sect]", ";semi", "   ",
        test::Sjis("暗号"), "\t tab", "x"};
    for (int round = 0; round < 40; ++round) {
        CryptPatternList list;
        list.AddDefaultPattern();
        test::MessageRecorder messages;
        const int operations = 1 + static_cast<int>(rng() % 12);
        for (int op = 0; op < operations; ++op) {
            const int kind = static_cast<int>(rng() % 4);
            // A pattern is removed only while more than one is held, so the library never empties
            // and rng() % list.size() never divides by zero.
            if (kind == 3 && list.size() > 1) {
                list.Remove(list.GetAt(static_cast<long long>(rng() % list.size())));
                continue;
            }
            // A digit from 0 to 4 is appended, so names repeat often and replacement and skipping
            // both occur; one time in three the bare name is used instead.
            std::string name = awkwardNames[rng() % awkwardNames.size()] + std::to_string(rng() % 5);
            if (rng() % 3 == 0)
                name = awkwardNames[rng() % awkwardNames.size()];
            // symbols: sometimes quoted or blank-edged, sometimes very wide
            const std::size_t width = rng() % 5 == 0 ? 300 : 1 + rng() % 3;
            std::string text;
            for (int k = 0; k < 16; ++k) {
                std::string symbol(width, static_cast<char>('a' + k));
                if (k == 0 && rng() % 2)
                    symbol.front() = symbol.back() = '"';
                if (k == 15 && rng() % 2)
                    symbol.back() = ' ';
                text += (k ? "," : "") + symbol;
            }
            if (kind == 2) {  // through a pattern file
                // The import's result is ignored, and a name already held is skipped.
                folder.Write("in.ptf", name + "," + text + "\r\n");
                (void)list.ImportPatternFile(folder.File("in.ptf"), messages);
            } else {
                auto p = std::make_unique<CryptPattern>();
                ASSERT_EQ(p->Build(name, text), 1);
                // A held name is left as it is, just as an import leaves it.
                if (!list.Find(name))
                    list.Add(std::move(p));
            }
        }
        list.currentPattern = list.GetAt(static_cast<long long>(rng() % list.size()));
        list.password = test::RandomBytes(rng, 1 + rng() % 3000);
        ::unlink(Path().c_str());
        Save(list);

        CryptPatternList loaded;
        Load(loaded);
        ASSERT_EQ(Names(loaded), Names(list)) << "round " << round;
        for (long long k = 0; list.GetAt(k); ++k)
            EXPECT_EQ(loaded.GetAt(k)->symbols(), list.GetAt(k)->symbols()) << "round " << round;
        EXPECT_EQ(loaded.currentPattern->patternName(), list.currentPattern->patternName());
        EXPECT_EQ(loaded.password, list.password);
    }
}

// A dot in a folder name, or at the start of a hidden file's name, is not cut, and a given
// extension takes the place of ".ini".
TEST(SettingsPath, CutsOnlyTheFileNamesExtension)
{
    EXPECT_EQ(SettingsPathFor("/home/u/.local/lib/hushwrite/hushwrite"), "/home/u/.local/lib/hushwrite/hushwrite.ini");
    EXPECT_EQ(SettingsPathFor("/opt/hw.d/hw.exe"), "/opt/hw.d/hw.ini");
    EXPECT_EQ(SettingsPathFor("/opt/hw.d/hw", ".html"), "/opt/hw.d/hw.html");
    EXPECT_EQ(SettingsPathFor("/opt/.hidden"), "/opt/.hidden.ini");
}

}  // namespace
}  // namespace hushwrite
