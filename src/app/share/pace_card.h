#pragma once

#include "ui/view/view.h"

#include <QString>
#include <optional>

namespace tovik {

namespace PaceGaugeText {
inline constexpr int typistWPM = 52;
// The fill of the half ring, 0...1: wpm / 200, none at 0 or below.
double fraction(int wpm);
// "2.9×", "3×" from 1.1 times the typist on; none below.
std::optional<QString> ratio(int wpm);
// "2.9× faster than typing" or "About as fast as typing".
QString accessibilityLabel(int wpm);
} // namespace PaceGaugeText

// A half-ring gauge of the speaking pace against the average typist (52 wpm), the ring
// full at 200 wpm, with a tick at the typist and the ratio in its middle.
ui::View PaceGauge(int wpm);
// The insights card of the speaking pace: "Words per minute", the number and the gauge.
ui::View PaceCard(int wpm);

} // namespace tovik
