#pragma once

#include <QDir>
#include <QStringList>
#include <memory>

namespace tovik {
class DictationStore;
class MainModel;
} // namespace tovik

namespace tovik::render {

// The exhibition of the user's current profile edition: one file per room
// ("gallery-room-<i>-<room>") and three moments of the viewer's walk ("gallery-walk-...").
// Writes nothing when the words have not reached 2,000 or the stretch has no recap.
void renderExhibition(MainModel& model, DictationStore& store, const QDir& folder);
// The monthly recap posters and viewer ("wrapped-...").
void renderRecaps(MainModel& model, DictationStore& store, const QDir& folder);

// "--render-posters <folder>": both of the above over a generated history of its own.
void renderPosters(const QDir& folder);

} // namespace tovik::render
