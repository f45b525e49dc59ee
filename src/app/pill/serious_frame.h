#pragma once

#include "app/pill/serious_clock.h"

#include <QRectF>
#include <functional>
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

// One drawing operation of a frame. Positions are points around the centre, y down.
struct Op {
    enum class Kind { mark, dot, bar, tinted, spark, duzazur, bead };
    Kind kind = Kind::dot;
    double x = 0, y = 0;
    double r = 0, w = 0, h = 0;
    double alpha = 0;
    bool arc = false;     // dot: in the arch colour
    double glow = 0;      // dot
    double tint = 0;      // tinted
    double rot = 0;       // spark
    // mark
    double scale = 1, arcAlpha = 0, dotScale = 0, dotDY = 0, spark = 0, sparkRot = 0;
    Duzazur duzazur;      // duzazur

    static Op mark(double x, double alpha, double scale, double arcAlpha, double dotScale, double dotDY, double spark,
                   double sparkRot)
    {
        Op o{Kind::mark};
        o.x = x, o.alpha = alpha, o.scale = scale, o.arcAlpha = arcAlpha, o.dotScale = dotScale, o.dotDY = dotDY;
        o.spark = spark, o.sparkRot = sparkRot;
        return o;
    }
    static Op dot(double x, double y, double r, bool arc, double alpha, double glow)
    {
        Op o{Kind::dot};
        o.x = x, o.y = y, o.r = r, o.arc = arc, o.alpha = alpha, o.glow = glow;
        return o;
    }
    static Op bar(double x, double w, double h, double alpha)
    {
        Op o{Kind::bar};
        o.x = x, o.w = w, o.h = h, o.alpha = alpha;
        return o;
    }
    static Op tinted(double x, double r, double alpha, double tint)
    {
        Op o{Kind::tinted};
        o.x = x, o.r = r, o.alpha = alpha, o.tint = tint;
        return o;
    }
    static Op sparkAt(double x, double y, double r, double rot, double alpha)
    {
        Op o{Kind::spark};
        o.x = x, o.y = y, o.r = r, o.rot = rot, o.alpha = alpha;
        return o;
    }
    static Op mark(const Duzazur& d)
    {
        Op o{Kind::duzazur};
        o.duzazur = d;
        o.alpha = d.alpha;
        return o;
    }
    static Op bead(double x, double y, double w, double h, double alpha)
    {
        Op o{Kind::bead};
        o.x = x, o.y = y, o.w = w, o.h = h, o.alpha = alpha;
        return o;
    }
    bool operator==(const Op&) const = default;
};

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
