// Writes a settings file holding the default pattern and a stored password,
// as the window would after the password dialog and a normal exit.
#include "library/crypt_pattern_list.h"
#include "library/settings_file.h"
#include "platform/profile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_settings SETTINGS_FILE PASSWORD\n");
        return 2;
    }
    hushwrite::CryptPatternList library;
    hushwrite::Profile profile(argv[1]);
    library.LoadSettings(profile);
    library.password = argv[2];
    std::string error;
    if (!library.SaveSettings(profile) || !profile.Flush(&error)) {
        std::fprintf(stderr, "make_settings: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
