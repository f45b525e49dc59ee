#pragma once

namespace tovik {

// Lowers the calling thread to the idle class: it runs only when no other thread of the
// machine wants the core. For work done ahead of need, which must never take a frame's time
// from the thread drawing it. Says whether the system allowed it (a lower nice value is the
// fallback).
bool runCurrentThreadWhenIdle();

} // namespace tovik
