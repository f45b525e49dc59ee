#pragma once

#include <QList>
#include <optional>
#include <utility>

namespace tovik::GalleryWalk {

// Every move between rooms, walked or stepped, lasts this long.
inline constexpr double kTransition = 0.42;

// The automatic walk: (room, start in seconds after opening) for every room, then the
// cover again 2 s after the last room came up.
QList<std::pair<int, double>> schedule(int rooms);
// When the last room comes up.
double lastStart(int rooms);

// The user's last step: the room shown, the room left, +1 forward or -1 back, and when.
struct Step {
    int cur = 0;
    int prev = 0;
    double dir = 1;
    double at = 0;
    bool operator==(const Step&) const = default;
};

// A still room for renders: shown without a move, at `since`, with no clock running.
struct Still {
    int index = 0;
    double since = 10;
    bool operator==(const Still&) const = default;
};

// What one frame shows: the room, the room being left (during a move), the move's
// progress 0...1, seconds since the room came up, the direction.
struct Now {
    int cur = 0;
    std::optional<int> prev;
    double k = 1;
    double since = 10;
    double dir = 1;
    bool operator==(const Now&) const = default;
};

struct Inputs {
    int rooms = 1;
    double opened = 0; // clock seconds
    std::optional<Step> step;
    std::optional<Still> still;
    bool reduceMotion = false;
};

Now now(const Inputs& in, double clock);
// Whether frames must keep coming: only while something moves.
bool walking(const Inputs& in, double clock);
// The step to `target` from the room the frame showed; none when it is that room.
std::optional<Step> go(int rooms, int target, int current, double clock);

// The cross-slide of a move: the outgoing poster fades fast and drifts 14 pt back, the
// incoming one slides 28 pt in and fades in late.
struct Slide {
    double outOpacity = 0;
    double outOffset = 0;
    double inOpacity = 1;
    double inOffset = 0;
};
Slide slide(const Now& frame);

} // namespace tovik::GalleryWalk
