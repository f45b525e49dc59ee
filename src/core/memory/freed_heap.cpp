#include "core/memory/freed_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tovik::FreedHeap {

void giveBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tovik::FreedHeap
