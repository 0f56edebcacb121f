// Room for a large result that is then written from start to end.
#pragma once

#include <cstddef>
#include <string>

namespace hushwrite {

// Asks the system for huge pages for the whole 2 MiB pages inside a large
// buffer not written yet, where it hands them out on request: first touching
// fresh memory a 4 KiB page at a time costs a page fault each, which on a
// virtual machine makes writing a 50 MB result several times slower than the
// work itself. A hint only; small buffers are left alone.
void AdviseHugePages(void* data, std::size_t size);

// Same as text.reserve(capacity), with the room after the text advised as above.
void ReserveLarge(std::string& text, std::size_t capacity);

// Same as text.resize(size), for a text that grows into fresh room: the room
// is advised before the new part is filled with zeros.
void ResizeLarge(std::string& text, std::size_t size);

}  // namespace hushwrite
