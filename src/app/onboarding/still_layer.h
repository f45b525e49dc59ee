#pragma once

#include "ui/layout/geometry.h"
#include "ui/view/view.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>

namespace tovik::onboarding {

// A piece that looks the same from frame to frame, drawn once per size and pixel scale into
// an image that every later frame only copies: the window frames, prompts and washes of the
// guide and the film would otherwise be laid out, filled and blurred again 30 times a second.
// `key` names the picture (every input that changes it must be in it); `overhang` is how far
// it draws past its frame on each side (a shadow's reach), in points. The view fills the frame
// it is given. Kept by name across scenes and positions, unlike ui::Layer, whose image goes
// with its view and is drawn again wherever its content moves: the film's pieces do both.
ui::View StillLayer(const QString& key, ui::EdgeInsets overhang, std::function<ui::View()> make);
// The same for a piece with no transparency anywhere in its frame (a wash): the frame under it
// is not cleared first.
ui::View OpaqueStillLayer(const QString& key, std::function<ui::View()> make);

// Two kept looks of one piece at once, as a sweep from one to the other shows them: `under`
// over the whole frame, `over` only inside `part` (points, from the frame's top-left corner).
ui::View StillSweep(const QString& underKey, std::function<ui::View()> under, const QString& overKey, std::function<ui::View()> over,
                    QRectF part);

// A still piece as a demo window swinging in or out shows it: its kept image scaled by `scale`
// about `anchor` of the frame, turned by `degrees` about the upright line through the frame's
// centre with the eye as far as the frame's larger side, as scaleEffect and rotation3DEffect
// would draw it, but sampled from the image once instead of drawn into a layer per effect.
// The view takes the frame `size`; its reach past it is where the turned corners go.
ui::View SwungStillLayer(const QString& key, std::function<ui::View()> make, QSizeF size, double scale, ui::UnitPoint anchor,
                         double degrees);

// Where an image holds anything (a pixel not wholly clear), with a clear margin of 2 pixels
// kept inside the image, so that sampling or an antialiased edge past the cut meets clear
// pixels as in the whole image; empty for a clear image.
QRect inkedPart(const QImage& image);

// Lets the kept images go (tens of megabytes while the film plays): the onboarding window
// calls it when it closes.
void releaseStillLayers();
// How many pictures are kept now.
qsizetype keptStillLayers();
// Changes whenever kept images are let go, so that pictures drawn ahead of need are known gone.
unsigned long long stillLayerGeneration();
// Marks the calling thread as one that draws pictures ahead of need: it waits for a picture a
// frame's thread is drawing instead of drawing it twice.
void drawStillsAheadOnThisThread();

// How far a shadow of blur `radius`, moved by (dx, dy), reaches past its shape on each side:
// a shadow moved down reaches little above, so the kept image stays small.
ui::EdgeInsets shadowReach(double radius, double dx, double dy);

} // namespace tovik::onboarding
