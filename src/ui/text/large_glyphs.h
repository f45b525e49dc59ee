#pragma once

#include <QColor>
#include <QPointF>
#include <QtGlobal>

class QGlyphRun;
class QPainter;

namespace tovik::ui::large_glyphs {

// Qt's raster engine keeps glyphs up to 64 device pixels in its glyph cache and fills
// larger ones as paths each time it draws them (a headline at 2x costs a millisecond a
// frame). These draw such glyphs from images kept per glyph, colour and eighth of a pixel
// of position instead, each filled once from the glyph's outline as the engine would.

// The device size from which a run is drawn from kept images.
inline constexpr double kFromPixels = 64;

// Whether the painter would fill this run's glyphs as paths and the images can stand in:
// a plain move and scale, glyphs past kFromPixels, no drawn decorations.
bool wanted(const QPainter& painter, const QGlyphRun& run);

// Draws the run at `at` (painter coordinates) in `colour` times the painter's opacity.
void draw(QPainter& painter, const QPointF& at, const QGlyphRun& run, const QColor& colour);

// The bytes of glyph images kept on this thread and on the fill thread, and their release
// (when no window shows: the tray draws no headline). Called on the GUI thread.
qsizetype keptBytes();
void forgetKept();

} // namespace tovik::ui::large_glyphs
