#pragma once

#include <QImage>
#include <QRectF>
#include <cstddef>

class QPainter;

namespace tovik::ui {

// A turn about an upright axis, seen in perspective: the axis's x and the height the picture
// does not move at (both in the painter's coordinates), the angle and the eye's distance.
struct UprightTurn {
    double axisX = 0;
    double axisY = 0;
    double degrees = 0;
    double eye = 0;
};

// Draws an image that covers `rect`, turned as `turn` says, as QPainter draws it through the
// turn's perspective transform (bilinear samples, antialiased edges) to within a level or two
// per channel. A turn about an upright axis keeps every column of the image upright, scaled
// as a whole about the axis's height: each device column is one source column scaled, so
// every pixel is sampled in one pass from its column's source position and row step, instead
// of the raster engine's per-pixel perspective path. On a premultiplied image painted source
// over, cut by no more than rectangles on the pixel grid (a repaint's region), the pixels are
// blended in place with the painter's opacity, row by row within them; under another clip they are blended so over a copy of the pixels there,
// put back through the clip; elsewhere they are turned onto a buffer the painter then draws. `rect`
// may be any size: a picture scaled as it turns is sampled once. False, drawing nothing,
// where the painter does more than scale and move or does not paint on a raster surface, the
// image is not premultiplied ARGB, or the turn is too wide to keep the picture in front of
// the eye: draw through the transform then.
bool drawUprightTurn(QPainter& painter, const QImage& image, const QRectF& rect, const UprightTurn& turn);

// Whether upright turns are drawn by drawUprightTurn; off (render/fast_paths.h), every turn goes
// through the perspective transform. Where the processor has AVX2 its rows are sampled four
// pixels at a time, to the same pixels, unless that row of the table is off.
bool uprightTurnsOn();
// Draws the image over `rect` turned as `turn` says: by drawUprightTurn where it can, else
// smoothly through the turn's perspective transform.
void drawTurnedImage(QPainter& painter, const QImage& image, const QRectF& rect, const UprightTurn& turn);

// The turn keeps its working buffers between frames on each thread that draws one (frames
// are painted on one kept thread): frees them there and on this thread, for a program whose
// windows have all gone. The bytes this thread keeps, for tests.
void forgetUprightTurnBuffers();
// What the turns drawn in place since the last call wrote, for a benchmark's split: the rows
// they touched and the pixels they blended. Read and cleared.
struct UprightTurnWork {
    long long rows = 0;
    long long pixels = 0;
};
UprightTurnWork takeUprightTurnWork();
std::size_t uprightTurnBytesKept();

} // namespace tovik::ui
