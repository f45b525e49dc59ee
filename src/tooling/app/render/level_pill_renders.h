#pragma once

#include "app/pill/pill_state.h"
#include "core/settings/setting_enums.h"

#include <QDir>
#include <QList>

// The classic level-meter pill drawn offscreen: a still of every state in light and dark,
// the styles at fixed moments, and a four-second run of the listening pill reacting to a
// synthetic voice.
namespace tovik::PillSnapshots {

struct StateRow {
    QString name;
    PillState state;
};
struct StyleRow {
    QString name;
    PillStyle style;
    PillState::Kind state;
    double time;
    bool voiced;
};

const QList<StateRow>& stateRows();
const QList<StyleRow>& styleRows();

// The level the loop's meter is fed at t seconds (dBFS): a voice for 0.25-1.55 s and
// 2.05-3.55 s, the quiet room otherwise.
float loopLevel(double t);

// "--snapshots": the stills; prints "Wrote snapshots to <folder>".
void render(const QDir& folder);
// "--pill-loop": f0001.png to f0120.png, 1/30 s apart.
void renderLoop(const QDir& folder);

} // namespace tovik::PillSnapshots
