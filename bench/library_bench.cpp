// What saving and loading a large pattern library in the settings file
// costs: each should grow with the library's size, not with its square.
#include "library/crypt_pattern_list.h"
#include "platform/profile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using hushwrite::CryptPattern;
using hushwrite::CryptPatternList;
using hushwrite::Profile;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Builds `count` patterns that differ only in name. It then times five save-and-load cycles
// through a fresh settings file and checks that the loaded library has as many patterns.
void Measure(const std::string& folder, int count)
{
    CryptPatternList library;
    for (int k = 0; k < count; ++k) {
        auto pattern = std::make_unique<CryptPattern>();
        if (pattern->Build("Pattern" + std::to_string(k), "0,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F") != 1)
            std::abort();
        library.Add(std::move(pattern));
    }
    // A current pattern and a password are set, as a library in use would have them.
    library.currentPattern = library.GetAt(count / 2);
    library.password = "password";

    const std::string path = folder + "/library.ini";
    std::vector<double> saves, loads;
    for (int run = 0; run < 5; ++run) {
        ::unlink(path.c_str());
        const Clock::time_point start = Clock::now();
        {
            Profile profile(path);
            std::string error;
            if (!library.SaveSettings(profile) || !profile.Flush(&error))
                std::abort();
        }
        const Clock::time_point saved = Clock::now();
        CryptPatternList loaded;
        {
            Profile profile(path);
            loaded.LoadSettings(profile);
        }
        const Clock::time_point done = Clock::now();
        if (loaded.size() != library.size())
            std::abort();
        saves.push_back(Milliseconds(saved - start));
        loads.push_back(Milliseconds(done - saved));
    }
    std::sort(saves.begin(), saves.end());
    std::sort(loads.begin(), loads.end());
    // Of five sorted values, index 2 is the median.
    std::printf("%7d patterns: save %8.1f ms, load %8.1f ms (medians of 5)\n", count, saves[2], loads[2]);
}

}  // namespace

int main()
{
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable array, not a literal pointer.
    char folder[] = "/tmp/hushwrite-bench-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    // Linear cost shows as times growing about 10 and 5 times between these sizes. Quadratic cost
    // would show as 100 and 25 times.
    for (const int count : {1000, 10000, 50000})
        Measure(folder, count);
    ::unlink((std::string(folder) + "/library.ini").c_str());
    ::rmdir(folder);
    return 0;
}
