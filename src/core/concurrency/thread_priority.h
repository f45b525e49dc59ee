#pragma once

namespace tovik {

// Lowers the calling thread to the least share of a core its class gives (a nice value of
// 19): for work done ahead of need, which should take little from the threads drawing
// frames. Not the idle class: a thread there can wait without end behind busy cores while it
// holds a lock a frame's thread wants (the font database's, an allocator's). Says whether the
// system allowed it.
bool lowerCurrentThreadPriority();

} // namespace tovik
