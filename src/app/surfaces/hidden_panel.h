#pragma once

#include "core/concurrency/worker_pool.h"

namespace tovik {

namespace ui {
class FloatingPanel;
}

// A floating panel (the pill, the moment card, the notices) is hidden far longer than it
// shows. While it is hidden it keeps nothing it painted: its view's image and placed tree
// and the window system's backing store (shared memory the panel's size) go a moment after
// it hides and come back at its next paint. Once no window of the program has shown for a
// few seconds, the drawing caches only those surfaces filled (blurred shadows, large glyphs, text
// layouts) are emptied and the freed heap is handed back (again once idle workers have
// ended), and two minutes after the hide the
// file pages only this program maps: between two dictations the program sits in the tray.
// Main thread only; the panel owns what this installs.
void releaseWhileHidden(ui::FloatingPanel& panel);

// A window has gone (the main window, closed): the drawing caches go as they do after a
// panel hides, once no window has shown for a few seconds, and with them the painting
// thread and the font caches it filled; the file pages the window ran go with the second
// hand-back of the heap, unless a panel hid less than two minutes before.
void releaseDrawingCachesSoon();

// The start-up has run: what only it needed (the code it ran, the heap it freed) goes a few
// seconds later, unless a window shows then. The tray runs little of it until the first press.
void releaseStartUpSoon();

// Seconds after the start-up's last step before that: its replies (the tray's registration, the
// key watch) have come in by then on a quiet machine.
inline constexpr double kStartUpSettledAfter = 3;

// Seconds without a window showing before the drawing caches go.
inline constexpr double kDrawingCachesKeptFor = 5;
// Seconds after the drawing caches go before the heap is handed back once more: by then the
// worker threads that did a window's last work have ended, idle, with what they kept.
inline constexpr double kThreadsEndAfter = detail::kIdleWorkerSeconds + 5;
// Seconds after a panel hid before the file pages only this program maps (the code a
// dictation ran, fonts, ICU's data) are handed back to the kernel: the tray icon runs little
// of it, and dictations that follow each other within this time find it all still there.
inline constexpr double kColdPagesKeptFor = 120;

} // namespace tovik
