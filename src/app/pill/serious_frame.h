#pragma once

#include "app/pill/serious_clock.h"

#include <QRectF>
#include <functional>
#include <variant>
#include <vector>

namespace tovik::SeriousMotion {

// The whole mark (an arch over a dot) with its opening, waiting and voice-onset state.
struct Duzazur {
    double alpha = 1;
    double draw = 1;
    bool both = false;
    double aScale = 1;
    double aAlpha = 1;
    double swell = 0;
    double lift = 0;
    double base = 1;
    double dot = 1;
    double dotDY = 0;
    double glow = 0;
    double glowR = 0;
    bool spark = false;
    double sparkRot = 0;
    bool operator==(const Duzazur&) const = default;
};

// The drawing operations of a frame, one type each. Positions are points around the
// centre, y down; every operation has an x and an alpha.
struct MarkOp { // the resting mark, unrolling or holding a spark in place of its dot
    double x = 0, alpha = 0;
    double scale = 1, arcAlpha = 0, dotScale = 0, dotDY = 0, spark = 0, sparkRot = 0;
    bool operator==(const MarkOp&) const = default;
};
struct DotOp {
    double x = 0, y = 0, r = 0;
    bool arc = false; // in the arch colour
    double alpha = 0, glow = 0;
    bool operator==(const DotOp&) const = default;
};
struct BarOp {
    double x = 0, w = 0, h = 0, alpha = 0;
    bool operator==(const BarOp&) const = default;
};
struct TintedOp { // a dot turning towards the error colour
    double x = 0, r = 0, alpha = 0, tint = 0;
    bool operator==(const TintedOp&) const = default;
};
struct SparkOp {
    double x = 0, y = 0, r = 0, rot = 0, alpha = 0;
    bool operator==(const SparkOp&) const = default;
};
struct DuzazurOp { // the whole mark at the centre
    Duzazur duzazur;
    double x = 0;
    double alpha = 0; // the mark's own alpha
    explicit DuzazurOp(const Duzazur& d = {})
        : duzazur(d)
        , alpha(d.alpha)
    {
    }
    bool operator==(const DuzazurOp&) const = default;
};
struct BeadOp {
    double x = 0, y = 0, w = 0, h = 0, alpha = 0;
    bool operator==(const BeadOp&) const = default;
};

using Op = std::variant<MarkOp, DotOp, BarOp, TintedOp, SparkOp, DuzazurOp, BeadOp>;

inline double opAlpha(const Op& op)
{
    return std::visit([](const auto& o) { return o.alpha; }, op);
}
inline double opX(const Op& op)
{
    return std::visit([](const auto& o) { return o.x; }, op);
}

// One computed moment of the animated pill.
struct Frame {
    double bodyW = 73;
    double bodyH = 30;
    double bodyAlpha = 0;
    std::vector<Op> ops;
    double buttonsAlpha = 0;
    std::optional<SeriousClock::Message> message;
    double textAlpha = 0;
    double noteRise = 0;
    double commandStroke = 0;
    double restingAlpha = 0;
    PillInk ink = PillInk::white;

    std::optional<PillNote::Note> note() const { return message ? message->note() : std::nullopt; }
};

// The pill's clickable controls.
enum class Target { cancel, stop, undo, noteAction };

struct TargetRect {
    QRectF rect;
    Target kind;
    bool operator==(const TargetRect&) const = default;
};

// A level for a slot (0 ... 10) at a time, nominally 0 ... 1.
using LevelFn = std::function<double(int, double)>;
// An x position for a slot.
using PosFn = std::function<double(int)>;

// The pill's look at time t (seconds after the clock's start).
Frame frame(double t, const SeriousClock& clock, bool reduced, const LevelFn& level);
// Where the controls of a frame are, around the centre point (view coordinates, y down).
QList<TargetRect> targets(const Frame& f, QPointF center);

} // namespace tovik::SeriousMotion
