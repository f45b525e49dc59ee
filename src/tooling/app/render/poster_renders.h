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
// The talker map in three framings and the voiceprint on the night palette ("map-teal",
// "map-page", "map-teal-small", "print-night"), when the model holds a talker profile.
void renderProfileFiles(const MainModel& model, const QDir& folder);
// The monthly recap posters and viewer ("wrapped-...").
void renderRecaps(MainModel& model, DictationStore& store, const QDir& folder);

// "--render-posters <folder>": all of the above, with the reveal card and the share poster,
// over a generated history of its own.
void renderPosters(const QDir& folder);

} // namespace tovik::render
