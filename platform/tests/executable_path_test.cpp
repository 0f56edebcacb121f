/*
 * Builds a temporary tree holding a runnable script, a file that cannot run and symbolic links,
 * one of which points at a long target that does not exist. It then checks the path FindExecutable
 * picks from a self link, argv[0] and a search path. The current folder is switched to the tree
 * for the relative cases and restored at the end.
 */
#include "platform/executable_path.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hushwrite {
namespace {

// The program's own path decides where its settings file lies. Without
// /proc it must still be found from argv[0], never be taken as a name in
// the current folder.
TEST(ExecutablePath, FoundWithoutProc)
{
    namespace fs = std::filesystem;
    test::TempFolder temp;
    // canonical resolves links in the temporary folder's own path, so expected paths compare equal
    // to resolved ones.
    const std::string root = fs::canonical(temp.path()).string();
    fs::create_directory(root + "/bin");
    temp.Write("bin/prog", "#!/bin/sh\n");
    // owner_all grants execute; bin/notes keeps its default mode, so it cannot run.
    fs::permissions(root + "/bin/prog", fs::perms::owner_all);
    temp.Write("tool", "#!/bin/sh\n");
    fs::permissions(root + "/tool", fs::perms::owner_all);
    temp.Write("bin/notes", "text");
    fs::create_symlink(root + "/bin/prog", root + "/linked");
    fs::create_symlink(root + "/bin/prog", root + "/self");
    const std::string longTarget = "/" + std::string(1000, 'x') + "/prog";
    // The target never exists: the expected result is the link's text as read, over 1000
    // characters.
    fs::create_symlink(longTarget, root + "/long-self");
    // A path that does not exist, for cases where no self link can be read.
    const std::string noLink = root + "/missing";
    const std::string prog = root + "/bin/prog";

    const fs::path startFolder = fs::current_path();
    fs::current_path(root);
    struct Case {
        const char* what;
        std::string selfLink;
        const char* argv0;
        std::string searchPath;
        bool hasSearchPath;
        std::string expected;
    } cases[] = {
        {"the kernel's link wins", root + "/self", "other", "", false, prog},
        {"a link target longer than any first guess", root + "/long-self", "other", "", false, longTarget},
        {"absolute name through a symbolic link", noLink, nullptr, "", false, prog},
        {"relative name", noLink, "bin/prog", "", false, prog},
        {"bare name found on the search path", noLink, "prog", "/nonexistent:" + root + "/bin", true, prog},
        {"empty search path entry is the current folder", noLink, "tool", "/nonexistent:", true, root + "/tool"},
        {"a file that cannot run is passed over", noLink, "notes", root + "/bin", true, "notes"},
        {"nowhere to search", noLink, "prog", "", false, "prog"},
    };
    for (const Case& c : cases) {
        // A null argv0 in a case stands for the absolute path through the link root/linked.
        const std::string argv0 = c.argv0 ? c.argv0 : root + "/linked";
        // Without a search path, nullptr is passed, which is distinct from an empty string.
        EXPECT_EQ(FindExecutable(c.selfLink, argv0.c_str(), c.hasSearchPath ? c.searchPath.c_str() : nullptr), c.expected)
            << c.what;
    }
    fs::current_path(startFolder);
}

}  // namespace
}  // namespace hushwrite
