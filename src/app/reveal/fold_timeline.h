#pragma once

#include "app/insights_page/crosshair_map.h"

#include <array>

namespace tovik {
struct FoldContent;
}

// The reveal card's choreography as a pure function of time: the map draws itself, the dot
// pops, travels and lands with a ripple, the voiceprint seal stamps down and draws, and the
// texts rise in a stagger. Each value is a share 0...1 unless said otherwise.
namespace tovik::FoldTimeline {

struct Seal {
    double opacity = 0;
    double scale = 1.24;     // a factor
    double rotation = -10;   // degrees
    bool operator==(const Seal&) const = default;
};

struct Halo {
    double opacity = 0;
    double scale = 0.75;
    bool operator==(const Halo&) const = default;
};

struct Frame {
    CrosshairMap::Frame map;
    Seal seal;
    double printDrawn = 0;
    Halo halo;
    double sweep = -60; // points, -60 ... 180
    double caption = 0;
    double eyebrow = 0;
    double head = 0;
    double name = 0;
    double line = 0;
    double proof = 0;
    double bar = 0;
    double buttons = 0;
    std::array<double, 7> numbers{}; // 0: the pace block; k + 1: tile k
    double count = 0;
    std::array<double, 7> changes{};
    double fill = 0;
};

// The frame at t seconds after the reveal began (any t, negative included).
Frame frame(double t, const FoldContent& content);
// A damped spring's step response with period `response` seconds; 0 for t <= 0.
double spring(double t, double response, double damping);
// Seconds until the travelling dot's spring has covered 97 % of its way (computed once).
double arrival();

// When the travel starts on the shifted clock: the chime's delay is this + arrival() - 0.5.
double travelStart(bool update);
// The chime's delay for a reveal that starts now: when the dot lands.
double chimeDelay(bool update);

// The card's clock: the frame it rests on, the window in which a run may animate, and when
// a run is stamped as played.
inline constexpr double finalTime = 5.1;
inline constexpr double runWindow = 5.3;
inline constexpr double stampWait = 5.35;

} // namespace tovik::FoldTimeline
