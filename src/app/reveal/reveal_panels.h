#pragma once

#include "app/reveal/fold_content.h"
#include "app/reveal/fold_timeline.h"
#include "ui/draw/color.h"
#include "ui/view/view.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <utility>

// The panels of the reveal card, each a pure function of the content and one frame: the
// voiceprint medallion, the numbers column with its tiles, and the progress bar.
namespace tovik::RevealPanels {

// The card's own colours.
const ui::Color& mint();
const ui::Color& grey();
const ui::Color& soft();
const ui::Color& ink();

// The entrance: fades in with t while it rises 8 points into place.
ui::View rise(ui::View view, double t);
// A counted number: floor(count × n) with the locale's grouping.
QString counted(qint64 n, double count);

ui::View seal(const FoldContent& fold, const FoldTimeline::Frame& frame);
// The picture the stamping seal turns and resamples each frame (its metal and glass as one
// image made at the stamp's largest scale for `pixelScale`), and where it lies in the seal's
// points. Main thread only.
std::pair<QImage, QRectF> stampPicture(double pixelScale, const ui::Environment& env);
// Reads an image through once, so that a turned resample of it finds it in the cache.
void warm(const QImage& image);
ui::View column(const FoldContent& fold, const FoldTimeline::Frame& frame);
ui::View tile(const ProfileCardNumbers::Tile& tile, const FoldTimeline::Frame& frame, int slot);
ui::View bar(const FoldContent& fold, const FoldTimeline::Frame& frame);
// The bar's fill width on a track of `track` points.
double fillWidth(double progress, double fill, double track);

} // namespace tovik::RevealPanels
