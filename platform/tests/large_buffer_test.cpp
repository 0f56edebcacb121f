#include "platform/large_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace hushwrite {
namespace {

// The VmFlags line of the mapping that holds `address`, from /proc/self/smaps.
std::string VmFlagsAt(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return "";
}

TEST(ReserveLarge, KeepsTheTextAndAsksForHugePages)
{
    std::string text = "already here";
    const std::size_t capacity = std::size_t{16} << 20;
    ReserveLarge(text, capacity);
    EXPECT_EQ(text, "already here");
    ASSERT_GE(text.capacity(), capacity);
    if (::access("/sys/kernel/mm/transparent_hugepage/enabled", F_OK) != 0)
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    // "hg": the mapping was advised to use huge pages (whether the system
    // then hands them out is its own setting).
    const std::string flags = VmFlagsAt(text.data() + capacity / 2);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;

    std::string small;
    ReserveLarge(small, 4096);
    EXPECT_GE(small.capacity(), 4096u);
}

}  // namespace
}  // namespace hushwrite
