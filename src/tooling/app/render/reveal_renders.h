#pragma once

#include <QDir>

namespace tovik {
class MainModel;
}

namespace tovik::render {

// The reveal and share files of "--render-main": "reveal.png" (the revealed profile's card
// at rest, 1200 × 780) when a kind has been revealed and the model holds a profile, and
// "share-poster.png" (1080 × 1350) with "share-sheet.png" when the week has statistics.
void renderRevealFiles(const MainModel& model, const QDir& folder);

} // namespace tovik::render
