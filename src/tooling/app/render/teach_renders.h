#pragma once

#include <QDir>
#include <QStringList>

namespace tovik::render {

// "--render-teach": the practice modal of every lesson as it opens, three lessons in a
// later state (a pending change, two finished), and the three notices of the teaching
// steps; fifteen PNGs drawn at once, then one line. Nothing is read from or written to
// the user's settings or history.
void renderTeach(const QDir& folder);

// The file names, in order, without ".png".
QStringList teachRenderNames();

} // namespace tovik::render
