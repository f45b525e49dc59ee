#pragma once

#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <QDir>
#include <functional>

namespace tovik {
class Account;
class MainModel;
class SettingsModel;
} // namespace tovik

namespace tovik::render {

// The moment renders' frame sequences: frame k (from 1) shows the animation at
// (k - 1) / rate seconds and is written as "f%04d.png" into "frames/<name>", made first.
// With `stillsOnly` the folder is made and left empty.
struct MomentFrames {
    QString name;
    int count = 0;
    double rate = 30;
};
void writeMomentFrames(const QDir& folder, const MomentFrames& frames, bool stillsOnly,
                       const std::function<ui::View(double t)>& frame);

// A user whose talker profile is still being built: 1,240 words in 64 dictations over two
// days, every range alike. A new value on every call.
InsightsSnapshot sampleBuilding();

// The insights steps of the moment renders, 1200 x 780 points at 1.5x.
// The "profile is ready" title dissolving into the talker-profile reveal: 306 frames at 60
// a second in "frames/loops-title" and the still "stills/loops-title.png".
void renderProfileLoop(const QDir& folder, bool stillsOnly);
// The main window over `model` (a loaded dry-run model) and `account`: the Insights page
// on its style tab while the profile is being built ("frames/building", 162 frames at 30 a
// second, and "stills/building.png" at 4 s), on its activity tab before the load
// ("frames/loading", 108 frames, and "stills/loading.png" at 1 s), and the settings panel
// open on Sounds and moments ("stills/settings-sounds-and-pill.png"). `settings` is the
// panel's model, following `model`. The model is left on Insights, settings closed, no tab
// asked for.
void renderMomentPages(MainModel& model, Account& account, SettingsModel& settings, const QDir& folder,
                       bool stillsOnly);

// The insights steps of "--render-moments": the profile loop, then the pages over an empty
// in-memory history and a preview account, in scratch settings. `stillsOnly` leaves every
// frame folder empty.
void renderInsightsSteps(const QDir& folder, bool stillsOnly);

} // namespace tovik::render
