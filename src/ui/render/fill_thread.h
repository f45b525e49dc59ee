#pragma once

#include <cstdint>
#include <functional>

// Qt's raster engine cuts each large fill into 64-row pieces for its global thread pool,
// unless the painting thread is one of that pool's own. The pieces are bound by memory:
// on one core each adds a handover to the fill, and on a few cores they gain nothing. So
// the GUI thread's frames are painted on one thread of that pool, kept for the purpose,
// while the GUI thread waits: fills are made in place, and the text and glyph caches a
// frame's painting fills stay on one thread. With its fast path off (fast_paths.h) it paints on the caller.
namespace tovik::ui::fill_thread {

// Runs `paint` on the fill thread when called from the GUI thread, else where it is
// called; returns when it has run. An exception it throws reaches the caller.
void run(const std::function<void()>& paint);

// Runs `work` on the fill thread if that thread has been started (its own caches).
void runIfStarted(const std::function<void()>& work);

// Ends the fill thread and the idle threads of Qt's pool, with the font and glyph caches
// their painting filled; the next frame starts it again. For a program that has no window
// showing. GUI thread only (elsewhere it does nothing).
void end();

// The CPU time the fill thread has spent painting for the calling thread, in
// nanoseconds: the GUI thread's total, and 0 on any other thread.
std::int64_t cpuNsForCaller();

} // namespace tovik::ui::fill_thread
