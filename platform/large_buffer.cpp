/*
 * Rounds a buffer's unwritten room inward to whole huge pages and asks the system, through
 * madvise, for huge pages there; ReserveLarge and ResizeLarge reserve first, then advise the room
 * past the current text.
 */
#include "platform/large_buffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace hushwrite {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Below this, the few faults saved do not pay for the call.
constexpr std::size_t kAdviseFrom = std::size_t{4} << 20;

}  // namespace

void AdviseHugePages(void* data, std::size_t size)
{
    if (size < kAdviseFrom)
        return;
#ifdef MADV_HUGEPAGE
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // For example, start 0x1FF000 and size 8 MiB: first rounds up to 0x200000, last rounds
    // 0x9FF000 down to 0x800000, so 6 MiB are advised.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (first < last)
        (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

void ReserveLarge(std::string& text, std::size_t capacity)
{
    text.reserve(capacity);
    AdviseHugePages(text.data() + text.size(), text.capacity() - text.size());
}

void ResizeLarge(std::string& text, std::size_t size)
{
    ReserveLarge(text, size);
    text.resize(size);
}

}  // namespace hushwrite
