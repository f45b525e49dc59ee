#pragma once

namespace tovik {

namespace ui {
class FloatingPanel;
}

// A floating panel (the pill, the moment card, the notices) is hidden far longer than it
// shows. While it is hidden it keeps nothing it painted: its view's image and placed tree
// and the window system's backing store (shared memory the panel's size) go a moment after
// it hides and come back at its next paint. Once no window of the program has shown for a
// few seconds, the drawing caches only those surfaces filled (blurred shadows, text
// layouts) are emptied and the freed heap is handed back: between two dictations the
// program sits in the tray. Main thread only; the panel owns what this installs.
void releaseWhileHidden(ui::FloatingPanel& panel);

// Seconds without a window showing before the drawing caches go.
inline constexpr double kDrawingCachesKeptFor = 5;

} // namespace tovik
