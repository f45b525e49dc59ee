#pragma once

namespace tovik::FreedHeap {

// The program's allocator settings, all of them here. Every thread allocates from the one
// heap that giveBack() can empty: glibc gives each thread that meets a busy heap one of its
// own (up to eight per core), and the free top of such a heap stays with the process for
// good (the history loads of an open window left tens of megabytes there after it closed).
// And large blocks (images, a model's tables) are mapped on their own and unmapped when
// freed: glibc otherwise raises that threshold each time such a block is freed, and later
// ones land in the heap, whose freed middle stays resident (13 MB after a second load of
// the English model). Call it first in main, before any thread starts.
void keepOneHeap();

// Hands the heap freed by a large transient load (tens of thousands of history records)
// back to the system. glibc keeps freed memory in the heap, so without this a background
// read of the history leaves the program that much bigger for good. Cheap when little is
// free; call it after the load's data is gone.
void giveBack();

// Tests: called on the giving thread after each giveBack() (none by default).
void setGivenBackObserver(void (*observer)());

} // namespace tovik::FreedHeap
