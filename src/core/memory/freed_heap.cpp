#include "core/memory/freed_heap.h"

// Any C library header says which library this is: without one __GLIBC__ is not yet
// defined here, and the trim compiled to nothing.
#include <atomic>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tovik::FreedHeap {

namespace {
std::atomic<void (*)()> givenBackObserver{nullptr};
}

void keepFewHeaps()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 4);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024); // glibc's own starting value, fixed
#endif
}

void giveBack()
{
    // Under ThreadSanitizer the heap is the sanitizer's, and glibc's trim of its own unused
    // one faults.
#if defined(__GLIBC__) && !defined(__SANITIZE_THREAD__)
    malloc_trim(0);
#endif
    if (void (*observer)() = givenBackObserver.load())
        observer();
}

void setGivenBackObserver(void (*observer)())
{
    givenBackObserver.store(observer);
}

} // namespace tovik::FreedHeap
