#include "platform/large_buffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace hushwrite {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Below this, the few faults saved do not pay for the call.
constexpr std::size_t kAdviseFrom = std::size_t{4} << 20;

}  // namespace

void ReserveLarge(std::string& text, std::size_t capacity)
{
    text.reserve(capacity);
    if (capacity < kAdviseFrom)
        return;
#ifdef MADV_HUGEPAGE
    // Only whole huge pages inside the part not written yet; the advice is a
    // hint, and where the system does not take it nothing changes.
    const auto unused = reinterpret_cast<std::uintptr_t>(text.data() + text.size());
    const auto end = reinterpret_cast<std::uintptr_t>(text.data()) + text.capacity();
    const std::uintptr_t first = (unused + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = end & ~(kHugePage - 1);
    if (first < last)
        (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace hushwrite
