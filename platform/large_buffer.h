// Room for a large result that is then written from start to end.
#pragma once

#include <cstddef>
#include <string>

namespace hushwrite {

// Same as text.reserve(capacity). A large buffer also asks the system for
// huge pages where it hands them out on request: first touching fresh memory
// a 4 KiB page at a time costs a page fault each, which on a virtual machine
// makes writing a 50 MB result several times slower than the work itself.
void ReserveLarge(std::string& text, std::size_t capacity);

}  // namespace hushwrite
