#pragma once

#include "core/insights/voice_print.h"
#include "ui/draw/canvas.h"

#include <QList>
#include <QPointF>
#include <functional>
#include <memory>
#include <vector>

namespace tovik {

// The voiceprint: one stroke per dictation, oldest first, laid end to end along a slightly
// irregular spiral winding outward, so that the newest dictations make the outer rings. A
// stroke's length follows the dictation's duration, its colour the pace, its width the
// loudness, its ripple the voice's movement and its breaks the pauses. The same strokes
// always give the same picture.
namespace FingerprintDrawing {

enum class Palette { teal, night, day };

struct SpiralPoint {
    double x = 0, y = 0, s = 0; // s: the distance along the spiral from its start
};

struct Spiral {
    std::vector<SpiralPoint> pts;
    double length = 0;
    double b = 0; // the radial distance between two turns

    Spiral() = default;
    Spiral(double size, int turns);
    // The point at distance d along the spiral and the unit normal of its segment.
    std::pair<QPointF, QPointF> along(double d) const;
};

struct Layout {
    std::shared_ptr<const Spiral> sp;
    double w = 0;   // stroke width
    double gap = 0; // between strokes
    double k = 1;   // length per second of dictation
};

// The spiral, stroke width, gap and length per second that fit every list of strokes.
Layout layout(const QList<QList<PrintStroke>>& sets, double size);
int turnsFor(qsizetype strokes);
// Spirals are kept by size and turns for the process.
std::shared_ptr<const Spiral> spiral(double size, int turns);
QColor paceColor(double pace, Palette palette);

// One stroke's filled runs: closed polygons with their opacity (in sixths).
struct StrokeRun {
    QPolygonF polygon;
    double opacity = 1;
};
// The polygons of one stroke from distance `start` over `length`, drawn up to `u1` of it.
std::vector<StrokeRun> strokeRuns(const PrintStroke& s, const Spiral& sp, double start, double length, double width,
                                  double u1);
// The two ripple numbers of a stroke's seed, each in 0...1 (SplitMix64 over unsigned 64 bits).
std::pair<double, double> seedNumbers(std::uint32_t seed);

// Which strokes show at `drawn` and how far: (index, start distance, length, u1).
struct Placed {
    qsizetype index;
    double start;
    double length;
    double u1;
};
std::vector<Placed> placed(const QList<PrintStroke>& strokes, const Layout& layout, double drawn);

// Paints the print into a square of `side` at the context's origin.
void paint(ui::GraphicsContext& g, const QList<PrintStroke>& strokes, Palette palette, double drawn, double side,
           const QList<QList<PrintStroke>>& fitWith = {});

// The same picture drawn from the kept image of its whole strokes (see `DrawingFingerprint`).
void paintDrawing(ui::GraphicsContext& g, const QList<PrintStroke>& strokes, Palette palette, double drawn, double side);
// Makes the kept image `paintDrawing` uses at a whole pixel scale, holding the strokes whole at
// `drawn`, unless there is one already: a frame that first draws at that scale then only adds
// the strokes finished since.
void prepareDrawing(const QList<PrintStroke>& strokes, Palette palette, double drawn, double side, int scale);

} // namespace FingerprintDrawing

// The voiceprint as a view: centred in a square of the frame it is given, transparent where
// nothing is drawn, hidden from accessibility.
ui::View Fingerprint(QList<PrintStroke> strokes, FingerprintDrawing::Palette palette, double drawn,
                     QList<QList<PrintStroke>> fitWith = {});

// The voiceprint as it draws itself in on the reveal card, the same picture as `Fingerprint`:
// the strokes already whole are kept in an image at the device's pixel scale, so a frame adds
// only the strokes finished since the one before and draws the one being drawn. At rest it is
// kept only at whole pixel scales, where the image lands on the pixels the strokes would fill;
// elsewhere it draws every stroke. Main thread only.
ui::View DrawingFingerprint(QList<PrintStroke> strokes, FingerprintDrawing::Palette palette, double drawn);

} // namespace tovik
