#pragma once

namespace tovik::FreedHeap {

// The program's allocator settings, all of them here. Threads allocate from four heaps at
// most. One heap for all makes the window's work on the main, painting and pool threads wait on
// each other's allocations and interleave their blocks, leaving holes no trim reaches; glibc's
// own count (up to eight per core) leaves each heap's free top with the process. With the window
// open over 50,000 dictations, open / a minute after its close: one heap 167 / 79 MB, four
// 116 / 72 MB, glibc's count 137 / 91 MB; page switches were up to a third slower on one.
// And large blocks (images, a model's tables) are mapped on their own and unmapped when
// freed: glibc otherwise raises that threshold each time such a block is freed, and later
// ones land in the heap, whose freed middle stays resident (13 MB after a second load of
// the English model). Call it first in main, before any thread starts.
void keepFewHeaps();

// Hands the heap freed by a large transient load (tens of thousands of history records)
// back to the system. glibc keeps freed memory in the heap, so without this a background
// read of the history leaves the program that much bigger for good. Cheap when little is
// free; call it after the load's data is gone.
void giveBack();

// Tests: called on the giving thread after each giveBack() (none by default).
void setGivenBackObserver(void (*observer)());

} // namespace tovik::FreedHeap
