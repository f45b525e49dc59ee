#pragma once

#include "app/share/share_poster.h"

#include <QDir>
#include <QList>
#include <QString>
#include <cstdint>
#include <utility>

namespace tovik::PosterSnapshots {

// `count` sample strokes whose pace drifts from pace0 to pace1 and whose typical length
// drifts from sec0 to sec1 seconds; the same arguments always give the same strokes.
QList<PrintStroke> strokes(int count, std::uint32_t seed, double pace0, double pace1, double sec0, double sec1);
// The three sample posters with their file stems, in the order they are written.
QList<std::pair<QString, SharePosterSpec>> samples(const QDateTime& now);
// "--render-poster": the three samples and the share sheet as PNG files, then one line.
void render(const QDir& folder);

} // namespace tovik::PosterSnapshots
