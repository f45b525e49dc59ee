#pragma once

namespace tovik::FreedHeap {

// Hands the heap freed by a large transient load (tens of thousands of history records)
// back to the system. glibc keeps freed memory in the heap of the thread that allocated
// it, so without this a background read of the history leaves the program that much
// bigger for good. Cheap when little is free; call it after the load's data is gone.
void giveBack();

} // namespace tovik::FreedHeap
