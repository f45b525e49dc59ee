#pragma once

#include <cstddef>

namespace tovik::OwnPages {

// Memory of its own, mapped apart from the heap and given back to the system the moment it
// is released. For blocks that come and go in numbers while the heap lives on (blurred
// images of content that changes each frame): freed in the heap, their space is split by
// the small allocations made meanwhile, and those pin its pages. Returns nullptr when the
// system has none to give.
void* take(std::size_t bytes);
void release(void* block, std::size_t bytes);

} // namespace tovik::OwnPages
