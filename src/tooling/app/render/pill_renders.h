#pragma once

#include "app/pill/serious_clock.h"
#include "ui/draw/color.h"
#include "ui/view/view.h"

#include <QDir>
#include <QList>
#include <optional>

// The animated pill drawn offscreen: stills of its states, grid sheets of chosen moments,
// frame runs and clips, so that every look can be reviewed without dictating.
namespace tovik::SeriousSnapshots {

// The look overrides TOVIK_PILL_INK, TOVIK_PILL_INTRO and TOVIK_PILL_WAIT, and
// TOVIK_RENDER_ONLY=states, read once.
PillInk ink();
PillIntro intro();
PillWait wait();
bool statesOnly();
ui::Color stage();

// The bare pill frame of a clock at t, 150 x 45 points.
ui::View Cell(const SeriousClock& clock, double t, bool reduced, std::optional<ui::Color> backdrop);
// The whole pill view (400 x 124) of a clock held at t, on the stage colour.
ui::View stateView(const SeriousClock& clock, double t);
// The live pill on a light and a dark mock desktop with a dock (two 420 x 170 tiles).
ui::View desktops(const SeriousClock& clock, double t);
// The pill at its real size on a light page and on a dark backdrop (two 400 x 200 tiles).
ui::View trueSize(const SeriousClock& clock, double t);

struct Sequence {
    QString name;
    PillFinish finish;
    QList<std::pair<double, PillState>> steps;
    std::optional<double> voice;
    double duration;
};
struct Grid {
    QString name;
    SeriousClock clock;
    QList<double> times;
};
struct Scene {
    QString name;
    SeriousClock clock;
    double duration;
};

QList<Sequence> sequences();
QList<Grid> grids();
QList<Scene> scenes();

// Frames in a run of `duration` seconds at 60 per second (truncated).
int frameCount(double duration);
// Empties a folder of frames (f0001.png ...) for a new run, creating it; false, with a line
// on standard error and a failing exit status, when it holds anything but frames.
bool freshFolder(const QDir& folder);
// Turns the numbered frames of a folder into a 60 fps clip with the ffmpeg on the PATH; a
// missing encoder, a time-out or a failing status skips the clip with a line on standard
// error and a failing exit status.
void encode(const QDir& frames, const QString& clip);

void renderStates(const QDir& folder);
void renderPillStates(const QDir& folder);
void renderOpenings(const QDir& folder);
// The whole "--render-pill" run.
void render(const QDir& folder);

} // namespace tovik::SeriousSnapshots
