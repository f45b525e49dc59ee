#pragma once

#include "app/pill/level_meter.h"
#include "app/pill/pill_model.h"
#include "ui/draw/color.h"
#include "ui/view/view.h"

#include <QSizeF>
#include <array>

namespace tovik {

// The pill panel's root view: the animated serious pill for the `serious` style, the
// classic ink pill (live bars, dots, a check, a line of text, its buttons, and in the
// duzazur styles the voice glyph) for the others. Only renders set another style: the
// controller puts the serious one back on every show.
struct PillView {
    PillModel* model;
    LevelMeter* meter;
    bool reduceMotion = false;

    ui::View body() const;
    // What a screen reader hears when the pill turns to a state (the pill never takes the
    // focus, so it is never read otherwise); empty for the states that show nothing.
    static QString spoken(const PillState& state);

    static ui::Color night();
    static ui::Color stopRed();
    static ui::Font toastFont();
    static constexpr double commandMarkShift = -25.5;
};

// The classic capsule's look in a state: its size, how dark the night overlay lies on
// the ink, whether the ink moves, whether the border is the error one.
struct ClassicLook {
    QSizeF size;
    double overlay = 0;
    bool inkRunning = false;
    bool errorBorder = false;
};
ClassicLook classicLook(const PillState& state);

// What the classic capsule holds: the voice glyph with its buttons and command mark, the
// intro glyph alone, or the plain content of the state.
enum class ClassicContent { duzazurVoice, introGlyph, bars };
ClassicContent classicContent(PillStyle style, PillState::Kind state);

// Eleven live bars filling w x h: a tent of recent levels, the newest in the middle.
ui::View Bars(LevelMeter* meter, bool reduceMotion);
// The heights of the eleven bars in a canvas h tall at absolute time t.
std::array<double, 11> barHeights(const LevelMeter& meter, double h, double t, bool reduceMotion);
// Three dots pulsing one after another while the pill waits.
ui::View Dots(bool reduceMotion);
// The check after an insertion, drawing itself in unless reduced or the render scenario
// draws it at once (`drawInstantly`).
ui::View CheckMark(bool reduceMotion);
ui::Shape CheckShape();

} // namespace tovik
