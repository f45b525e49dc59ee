#include "app/design/motion_track.h"
#include "app/pill/pill_easing.h"
#include "app/pill/serious_frame.h"
#include "app/pill/serious_rows.h"
#include "app/pill/serious_timing.h"

#include <cmath>
#include <numbers>

// A frame of the animated pill is its clock played at a moment: the clock says when things
// happened (voice, release, ending, message), the tracks below say how each part moves from
// then on, and each part of the frame (the command look, the row, the ending's layers, the
// mark, the level bars, the spark, the message and the body) is one short function of them.
namespace tovik::SeriousMotion {

using std::numbers::pi;
using EK = SeriousClock::Ending::Kind;
using Ease::clamp01;

namespace {

double E(double x) { return ease(Curve::cubicInOut, x); }
double S(double x) { return ease(Curve::smoothstep, x); }

// The clock as the moment t sees it: every event after t has not happened yet.
SeriousClock seenAt(SeriousClock c, double t)
{
    auto drop = [t](std::optional<double>& v) {
        if (v && *v > t)
            v.reset();
    };
    drop(c.voice);
    drop(c.release);
    drop(c.handsFreeOn);
    drop(c.handsFreeOff);
    drop(c.goneAt);
    if (c.commandAt && *c.commandAt > t) {
        c.commandAt.reset();
        c.command = false;
    }
    if (c.ending && c.ending->at > t) {
        c.ending.reset();
        if (!c.messageAt)
            c.message.reset();
    }
    if (c.messageAt && *c.messageAt > t) {
        c.messageAt.reset();
        c.message.reset();
    }
    return c;
}

double introLineEnd(PillIntro intro)
{
    return intro == PillIntro::none ? 0.1 : introEnd(intro);
}

using Layer = std::function<void(std::vector<Op>&)>;

// What every part of a frame reads: the clock as seen at t and the shared quantities.
struct Moment {
    SeriousClock c;
    double t = 0;
    bool reduced = false;
    const LevelFn& level;

    double appear = 0;      // the body's opening
    bool heard = false;     // voice before the release
    double voiceOn = 0;     // the voice's onset
    double stopAt = 0;      // the release, else the ending
    bool holding = false;   // neither released nor ending
    double stopRamp = 0;    // after the stop, when voice was heard
    bool line = false;      // the line look
    double lineStart = 0;   // when the line look's row begins
    bool quietLine = false; // waiting in the line look, no voice
    double waveTime = 0;    // the row pulse's own time
    double finishStart = 0;
    double rotation = 0;    // of the command spark after the release
    std::function<double(int, double)> wave;

    double markIntroEnd() const { return introEnd(c.intro); }
    // The live level of the middle slot as the spark's scale.
    double sparkLevel() const
    {
        const double lv = level ? level(5, t) : 0;
        return lv >= 0 ? 0.9 + 0.34 * std::min(lv, 1.0) : 0.9;
    }
};

Moment momentAt(const SeriousClock& original, double t, bool reduced, const LevelFn& level)
{
    Moment m{seenAt(original, t), t, reduced, level};
    const SeriousClock& c = m.c;
    m.appear = play(reduced ? Track::over(0, 0.15) : Track::over(0, 0.12, Curve::cubicOut), t);
    m.heard = c.voice && (!c.release || *c.voice <= *c.release);
    m.voiceOn = m.heard ? play(Track::over(*c.voice, 0.16), t) : 0;
    m.stopAt = c.release ? *c.release : (c.ending ? c.ending->at : 0);
    m.holding = !c.release && !c.ending;
    m.stopRamp = m.heard && !m.holding ? play(Track::over(m.stopAt, 0.2), t) : 0;
    m.line = c.wait == PillWait::line;
    m.lineStart = m.line ? lineOpeningEnd(c.intro) : 0;
    m.quietLine = !m.heard && !c.cold && m.line;
    m.waveTime = t;
    if (c.release)
        m.waveTime = 1.8 * (t - *c.release) + (m.quietLine ? *c.release : m.lineStart);
    m.finishStart = c.ending ? startOfFinish(c, *c.ending, c.ending->at) : 0;
    if (!reduced && c.release && t > *c.release) {
        const double u = c.ending ? std::min(t, m.finishStart) : t;
        m.rotation = 1.15 * (u - *c.release);
    }
    m.wave = wave(c);
    return m;
}

// Command mode: the row opens a gap for the spark, which breathes while waiting and
// follows the level while voice is heard.
struct CommandLook {
    double mid = 1;      // the middle slot's share (1 outside command mode)
    double progress = 0; // the spark's appearance
    double sparkSize = 3.6;
    double sparkY = 0;
    double stroke = 0;   // the mint ink's outline
    PosFn pos;
};

CommandLook commandLook(const Moment& m)
{
    CommandLook look;
    const SeriousClock& c = m.c;
    if (!c.command)
        return look;
    const double morphed = c.commandAt ? morph(m.t - *c.commandAt, m.reduced) : 1;
    look.pos = cmdPos(morphed);
    look.mid = 1 - morphed;
    look.progress = c.commandAt ? play(Track::between(*c.commandAt + 0.02, *c.commandAt + 0.18), m.t) : 1;
    if (c.ink == PillInk::mint)
        look.stroke = morphed;
    if (!m.reduced) {
        const double breath =
            1 + (1 - m.voiceOn) * 0.18 * std::pow(std::max(std::cos(2.6 * (m.waveTime - m.lineStart)), 0.0), 9);
        const double live = m.heard ? E(m.voiceOn) * (1 - E(m.stopRamp)) : 0;
        look.sparkSize = 3.6 * (breath + (m.sparkLevel() - breath) * live);
    }
    return look;
}

// The dot row: shown in the line look until voice is heard and after the stop.
struct RowLook {
    double show = 0;
    double level = 1;
};

RowLook rowLook(const Moment& m)
{
    const SeriousClock& c = m.c;
    RowLook row;
    double lineOn = 0;
    if (!c.cold && m.line)
        lineOn = play(m.reduced ? Track::over(0, 0.2) : Track::between(m.lineStart - 0.02, m.lineStart + 0.02), m.t);
    row.show = (1 - m.voiceOn) * lineOn;
    if (!m.holding) {
        double afterStop = play(Track::between(m.stopAt + 0.1, m.stopAt + 0.3), m.t);
        if (!m.heard && !c.cold && (!c.release || m.line))
            afterStop = 0;
        row.show = std::max(row.show, afterStop);
    }
    if (c.release)
        row.level = m.quietLine ? 1 - 0.3 * play(Track::over(*c.release, 0.3), m.t) : 0.7;
    return row;
}

// How a run ends: the layer drawn under the spark (first), the one over it (second) and
// the fades of the pill, of the finishing parts and of the mark.
struct Ending {
    Layer first;
    Layer second;
    double pillFade = 1;
    double finishFade = 1;
    double markFade = 1;
    bool sparkAllowed = false;
};

Layer rowLayer(const Moment& m, double alpha, double level, double mid, const PosFn* pos, bool withWave)
{
    std::function<double(int)> pulse;
    if (withWave)
        pulse = [wave = m.wave, time = m.waveTime](int i) { return wave(i, time) * 1.0; };
    return [=](std::vector<Op>& ops) { dotRow(ops, DotRow{alpha, level, mid, pos, pulse}); };
}

// The success folds: the unroll folding back, a hold, and the pill's fade.
struct Fold {
    double fold, hold, tail;
};
Fold foldOf(PillFinish finish)
{
    switch (finish) {
    case PillFinish::quickFold:
        return {0.22, 0, 0.16};
    case PillFinish::none:
        return {0, 0, 0.18};
    case PillFinish::inSync:
        break;
    }
    return {0.3, 0.12, 0.2};
}

void succeed(Ending& out, const Moment& m, const RowLook& row, const CommandLook& cmd, const PosFn* pos)
{
    const SeriousClock& c = m.c;
    const double t = m.t, fS = m.finishStart;
    const Fold f = foldOf(c.ending->finish);
    const double total = f.fold + f.hold + f.tail;
    out.pillFade = 1 - play(Track::over(fS + f.fold + f.hold, f.tail), t);
    out.finishFade = 1 - play(Track::over(fS, std::min(total, 0.2)), t);
    out.markFade = out.finishFade;
    if (m.reduced && f.fold > 0) {
        out.first = rowLayer(m, row.show * (1 - play(Track::over(fS, 0.2), t)), row.level, cmd.mid, pos, false);
        const double alpha = out.pillFade * play(Track::over(fS + 0.1, 0.15), t);
        const double spark = c.command ? 13 : 0;
        out.second = [alpha, spark](std::vector<Op>& ops) { ops.push_back(MarkOp{.x = 0, .alpha = alpha, .scale = 1, .arcAlpha = 1, .dotScale = 1, .dotDY = 0, .spark = spark, .sparkRot = 0}); };
        return;
    }
    if (t >= fS + 0.01)
        out.first = nullptr;
    if (f.fold > 0 && t >= fS) {
        const double folded = play(Track::over(fS, f.fold, Curve::cubicInOut), t);
        const double r0 = c.release && fS > *c.release ? 1.15 * (fS - *c.release) : 0;
        const double rot = r0 + folded * (std::ceil(r0 / (pi / 2)) * pi / 2 - r0);
        const bool command = c.command;
        const double alpha = out.pillFade;
        out.second = [=](std::vector<Op>& ops) {
            unroll(ops, 0.1 + 0.36 * (1 - folded), alpha, 1, pos, command ? std::optional(Spark{3.6, rot}) : std::nullopt);
        };
        out.sparkAllowed = false;
    }
}

void fail(Ending& out, const Moment& m, const RowLook& row, const CommandLook& cmd, const PosFn* pos)
{
    const SeriousClock& c = m.c;
    const double t = m.t, fS = m.finishStart;
    const bool isNote = c.message && c.message->kind == SeriousClock::Message::Kind::note;
    if (m.reduced) {
        const double p = play(Track::over(fS, 0.25), t);
        out.finishFade = out.markFade = 1 - p;
        if (isNote) {
            const double alpha = row.show * (1 - p), mid = cmd.mid;
            out.first = [=](std::vector<Op>& ops) {
                dotRow(ops, DotRow{alpha, 0.75, mid, pos, nullptr});
                stillRow(ops, p);
            };
        } else {
            out.first = rowLayer(m, row.show * out.finishFade, 0.75, cmd.mid, pos, false);
        }
        return;
    }
    double show = row.show;
    if (!c.release && !m.line && !m.heard)
        show = play(Track::over(fS, 0.2), t);
    // The row squeezes in, then shakes its head.
    const double squeeze = 0.45 * play(Track::over(fS, 0.35, Curve::cubicInOut), t);
    const double shakeP = play(Track::over(fS + 0.35, 0.35), t);
    const double shake = 3.6 * (1 - shakeP) * std::sin(4 * pi * shakeP);
    const auto wave = m.wave;
    const double waveTime = m.waveTime, mid = cmd.mid;
    if (isNote) {
        // A note: the row comes back out, loses its glow and its middle turns coral.
        out.finishFade = out.markFade = 1 - play(Track::over(fS, 0.35), t);
        const double back = play(Track::over(fS + 0.7, 0.3, Curve::cubicInOut), t);
        const double glowFade = 1 - play(Track::over(fS + 0.45, 0.35), t);
        const double tint = play(Track::over(fS + 0.7, 0.22), t);
        const bool shaking = t < fS + 0.7;
        const PosFn errorPos = [=](int i) {
            const double b = slotX(i, pos);
            return shaking ? shake + b * (1 - squeeze) : b * (1 - squeeze) + back * (b - b * (1 - squeeze));
        };
        const double L0 = row.level + play(Track::over(fS, 0.1), t) * ((0.75 - 0.2 * shakeP) - row.level);
        const double level = L0 + (0.4 - L0) * back;
        out.first = [=](std::vector<Op>& ops) {
            dotRow(ops, DotRow{show, level, tint > 0 ? 0 : mid, &errorPos,
                               [&wave, waveTime, glowFade](int i) { return wave(i, waveTime) * glowFade; }});
            if (tint > 0) {
                const double q = show * level;
                ops.push_back(TintedOp{.x = errorPos(5), .r = 0.85 + 0.65 * tint, .alpha = q + (1 - q) * tint, .tint = tint});
            }
        };
    } else {
        const double fadeE = 1 - play(Track::over(fS + 0.7, 0.25, Curve::cubicInOut), t);
        out.finishFade = fadeE;
        out.markFade = 1 - play(Track::over(c.ending->at, 0.15), t);
        const PosFn errorPos = [=](int i) { return shake + slotX(i, pos) * (1 - squeeze); };
        out.first = [=](std::vector<Op>& ops) {
            dotRow(ops, DotRow{show * fadeE, 0.75 - 0.2 * shakeP, mid, &errorPos,
                               [&wave, waveTime](int i) { return wave(i, waveTime); }});
        };
    }
}

// Cancelled, quiet or faded: everything fades out; the pill stays for a message.
void fadeAway(Ending& out, const Moment& m, const RowLook& row, const CommandLook& cmd, const PosFn* pos)
{
    const SeriousClock& c = m.c;
    const auto& en = *c.ending;
    const bool quiet = en.kind == EK::quiet;
    const double a = en.at;
    const double faded = play(quiet ? Track::over(a, 0.25, Curve::cubicInOut) : Track::over(a + 0.05, 0.3, Curve::cubicInOut), m.t);
    out.finishFade = out.markFade = 1 - faded;
    out.pillFade = c.message ? 1 : 1 - play(Track::over(a + 0.2, 0.3), m.t);
    const double target = quiet ? row.level : 0.7;
    const double alpha = (m.heard && en.kind == EK::cancel ? 1 : row.show) * (1 - faded);
    out.first = rowLayer(m, alpha, row.level + play(Track::over(a, 0.05), m.t) * (target - row.level), cmd.mid, pos, !m.reduced);
}

Ending endingOf(const Moment& m, const RowLook& row, const CommandLook& cmd, const PosFn* pos)
{
    Ending out;
    out.first = rowLayer(m, row.show, row.level, cmd.mid, pos, !m.reduced);
    out.sparkAllowed = m.c.command;
    if (!m.c.ending)
        return out;
    switch (m.c.ending->kind) {
    case EK::success:
        succeed(out, m, row, cmd, pos);
        break;
    case EK::error:
        fail(out, m, row, cmd, pos);
        break;
    case EK::cancel:
    case EK::quiet:
    case EK::fade:
        fadeAway(out, m, row, cmd, pos);
        break;
    }
    return out;
}

// The line look's opening: the mark, then its unroll into the row. Returns how much it
// hides the spark.
double lineOpening(std::vector<Op>& ops, const Moment& m, const Ending& ending, const PosFn* pos)
{
    const SeriousClock& c = m.c;
    const double t = m.t;
    if (m.reduced || t >= openingEnd(c) || (m.heard && t >= *c.voice + 0.16))
        return 0;
    const double v = m.heard && t >= *c.voice ? 1 - m.voiceOn : 1;
    const double alpha = ending.markFade * v;
    const double lineIntro = introLineEnd(c.intro);
    if (t < lineIntro) {
        Duzazur d = intro(c.intro, t);
        d.alpha = alpha;
        d.spark = c.command;
        ops.push_back(DuzazurOp(d));
    } else {
        unroll(ops, 0.1 + std::min(t - lineIntro, 0.36), alpha, 1, pos, c.command ? std::optional(Spark{3.6, 0}) : std::nullopt);
    }
    return c.command ? v : 0;
}

// Voice onset in the mark looks: the mark's dot splits into eleven level beads.
void splitIntoBeads(std::vector<Op>& ops, const Moment& m, const Duzazur& d, const Ending& ending, CommandLook& cmd,
                    const PosFn* pos)
{
    const SeriousClock& c = m.c;
    const double t = m.t, voice = *c.voice, stopAt = m.stopAt;
    const double u = clamp01((t - voice) / (m.markIntroEnd() > voice ? 0.22 : 0.26));
    const double e = E(clamp01(u / 0.8));
    const double sp = S(clamp01((u - 0.15) / 0.85));
    const double spread = 1 - (1 - sp) * (1 - sp);
    const double grow = S(clamp01((u - 0.3) / 0.7)) * (1 - E(m.stopRamp));
    const double y0 = (d.dotDY + 13.5) * 0.234;
    const double dot = d.dot;
    const double beadsAlpha =
        ending.finishFade * (1 - (m.holding ? 0 : play(Track::between(stopAt + 0.18, stopAt + 0.3), t)));
    Duzazur split = d;
    split.aAlpha *= 1 - S(clamp01(u / 0.55));
    const double su = S(u);
    split.lift += 1.8 * (1 - (1 - su) * (1 - su));
    split.dot = 0;
    split.glow *= 1 - S(clamp01(u / 0.4));
    ops.push_back(DuzazurOp(split));
    for (int i = 0; i <= 10; ++i) {
        if (i == 5) {
            const double cw = 4.446 * dot + (2 - 4.446 * dot) * e;
            ops.push_back(BeadOp{.x = 0, .y = y0 * (1 - e), .w = cw, .h = std::max(cw, cw + barHeight(5, t, grow, m.level) - 2),
                                 .alpha = cmd.mid * beadsAlpha});
        } else {
            ops.push_back(BeadOp{.x = spread * slotX(i, pos), .y = y0 * (1 - e) * (1 - spread), .w = 2,
                                 .h = barHeight(i, t, grow, m.level), .alpha = S(clamp01(spread / 0.35)) * beadsAlpha});
        }
    }
    if (c.command) {
        cmd.sparkY = y0 * (1 - e);
        cmd.sparkSize = (3.042 * dot + (3.6 - 3.042 * dot) * e) * (1 + grow * (m.sparkLevel() - 1));
    }
}

// The mark looks (glow, breath): the mark while waiting, the beads once voice is heard.
// Returns how much it hides the spark.
double markLook(std::vector<Op>& ops, const Moment& m, const Ending& ending, CommandLook& cmd, const PosFn* pos)
{
    const SeriousClock& c = m.c;
    const double t = m.t;
    Duzazur d;
    if (m.reduced) {
        d.alpha = ending.markFade * m.appear;
    } else {
        d = intro(c.intro, t);
        double waited = t;
        if (m.heard && t >= *c.voice)
            waited = *c.voice;
        else if (c.release && !m.heard)
            waited = *c.release;
        waiting(c.wait, d, std::max(waited - m.markIntroEnd(), 0.0));
        d.alpha = ending.markFade;
    }
    d.spark = c.command;
    if (!m.heard || t < *c.voice) {
        const double v = c.release ? 1 - play(Track::over(*c.release, 0.2), t) : 1;
        d.alpha *= v;
        ops.push_back(DuzazurOp(d));
        return v;
    }
    if (m.reduced) {
        const double v = 1 - play(Track::over(*c.voice, 0.16), t);
        d.alpha *= v;
        ops.push_back(DuzazurOp(d));
        return v;
    }
    if (m.holding || t < m.stopAt + 0.3)
        splitIntoBeads(ops, m, d, ending, cmd, pos);
    return 0;
}

// Live level bars while voice is heard (the mark looks at full motion show beads instead).
void levelBars(std::vector<Op>& ops, const Moment& m, const Ending& ending, const CommandLook& cmd, const PosFn* pos)
{
    const SeriousClock& c = m.c;
    const double t = m.t, stopAt = m.stopAt;
    const bool markLooks = !c.cold && !m.line && !m.reduced;
    if (!m.heard || t < *c.voice || !(m.holding || t < stopAt + 0.3) || markLooks)
        return;
    if (m.reduced) {
        const double alpha = ending.finishFade * play(Track::over(*c.voice, 0.16), t)
                             * (m.holding ? 1 : 1 - play(Track::over(stopAt, 0.2), t));
        bars(ops, t, alpha, 1, m.level, pos, cmd.mid);
    } else {
        const double alpha = ending.finishFade * play(Track::over(*c.voice, 0.04), t)
                             * (m.holding ? 1 : 1 - play(Track::between(stopAt + 0.18, stopAt + 0.3), t));
        bars(ops, t, alpha, E(m.voiceOn) * (1 - E(m.stopRamp)), m.level, pos, cmd.mid);
    }
}

// The body's width (base, steps and the message's room), the message's fades and the
// hands-free buttons; the pill's fade takes in the going away.
double messageAndButtons(Frame& f, const Moment& m, Ending& ending)
{
    const SeriousClock& c = m.c;
    const double t = m.t;
    double width = c.baseWidth;
    for (const auto& step : c.widthSteps)
        width += step.delta * morph(t - step.at, m.reduced);
    const bool isNote = c.message && c.message->kind == SeriousClock::Message::Kind::note;
    if (c.message) {
        const double msgStart = c.messageAt ? *c.messageAt : messageStart(c).value_or(0);
        if (!c.messageAt)
            width += (messageWidth(*c.message) - 73) * morph(t - msgStart, m.reduced);
        f.message = c.message;
        if (isNote) {
            if (m.reduced) {
                f.noteRise = 1;
                f.textAlpha = play(Track::over(msgStart, 0.2), t);
            } else {
                f.noteRise = f.textAlpha = play(Track::over(msgStart, 0.26, Curve::cubicOut), t);
            }
            if (!(c.ending && c.ending->kind == EK::error))
                stillRow(f.ops, play(Track::over(msgStart, 0.2), t));
        } else {
            f.textAlpha = play(msgStart == 0 ? Track::between(0.05, 0.2) : Track::over(msgStart + 0.08, 0.2), t);
        }
    }
    if (c.handsFreeOn)
        f.buttonsAlpha = ending.finishFade * play(Track::over(*c.handsFreeOn + 0.05, 0.15), t)
                         * (c.handsFreeOff ? 1 - play(Track::over(*c.handsFreeOff, 0.15), t) : 1);
    if (c.goneAt) {
        const double span = isNote ? 0.35 : 0.3, delay = isNote ? 0.1 : 0.05, textSpan = isNote ? 0.22 : 0.2;
        f.textAlpha *= 1 - play(Track::over(*c.goneAt, textSpan), t);
        ending.pillFade *= 1 - play(Track::between(*c.goneAt + delay, *c.goneAt + span), t);
    }
    if (isNote)
        f.textAlpha *= ending.pillFade;
    return width;
}

// The body: grown out of the resting capsule, or opened in place.
void body(Frame& f, const Moment& m, double width, double pillFade)
{
    if (m.c.fromResting && !m.reduced) {
        static const CubicBezier grow{0.05, 0.6, 0.4, 0.95};
        const double g = grow(clamp01(m.t / 0.1));
        f.bodyW = 40 + (width - 40) * g;
        f.bodyH = 8 + 22 * g;
        f.bodyAlpha = pillFade;
    } else {
        f.bodyW = m.reduced ? width : (0.92 + 0.08 * m.appear) * width;
        f.bodyH = m.reduced ? 30 : (0.94 + 0.06 * m.appear) * 30;
        f.bodyAlpha = m.appear * pillFade;
    }
}

} // namespace

Frame frame(double t, const SeriousClock& original, bool reduced, const LevelFn& level)
{
    const Moment m = momentAt(original, t, reduced, level);
    const SeriousClock& c = m.c;
    Frame f;
    f.ink = c.ink;
    if (c.restingAt)
        f.restingAlpha = play(Track::over(*c.restingAt + c.restingDelay, 0.2), t);
    if (c.blank || c.onlyResting)
        return f;

    CommandLook cmd = commandLook(m);
    f.commandStroke = cmd.stroke;
    const PosFn* pos = c.command ? &cmd.pos : nullptr;
    const RowLook row = rowLook(m);
    Ending ending = endingOf(m, row, cmd, pos);

    double hide = 0; // how much the mark hides the spark
    if (!c.cold && m.line)
        hide = lineOpening(f.ops, m, ending, pos);
    else if (!c.cold)
        hide = markLook(f.ops, m, ending, cmd, pos);

    // The first layer, unless the opening is still playing while the key is held.
    const bool inOpening = m.holding && t < openingEnd(c) && !reduced && !c.cold;
    if (ending.first && !inOpening)
        ending.first(f.ops);
    levelBars(f.ops, m, ending, cmd, pos);
    if (ending.sparkAllowed && c.command) {
        const double alpha = cmd.progress * ending.finishFade * (1 - hide) * (c.cold ? m.appear : 1);
        if (alpha > 0.002)
            f.ops.push_back(SparkOp{.x = 0, .y = cmd.sparkY, .r = cmd.sparkSize, .rot = m.rotation, .alpha = alpha});
    }
    if (ending.second)
        ending.second(f.ops);

    const double width = messageAndButtons(f, m, ending);
    body(f, m, width, ending.pillFade);
    if (ending.pillFade <= 0) {
        f.ops.clear();
        f.textAlpha = 0;
        f.buttonsAlpha = 0;
    }
    return f;
}

QList<TargetRect> targets(const Frame& f, QPointF center)
{
    QList<TargetRect> out;
    if (f.bodyAlpha <= 0.5)
        return out;
    const double cx = center.x(), cy = center.y();
    if (f.buttonsAlpha > 0.5) {
        const double off = f.bodyW / 2 - 15.25;
        out.append({QRectF(cx - off - 9, cy - 9, 18, 18), Target::cancel});
        out.append({QRectF(cx + off - 9, cy - 9, 18, 18), Target::stop});
    }
    const auto note = f.note();
    if (note && note->action && f.textAlpha > 0.5) {
        const NoteGeometry g = noteGeometry(*note, f.noteRise, center);
        if (g.chip) {
            const QRectF& r = *g.chip;
            const QPointF a = g.anchor;
            out.append({QRectF(a.x() + (r.left() - a.x()) * g.scale, a.y() + (r.top() - a.y()) * g.scale,
                               r.width() * g.scale, r.height() * g.scale),
                        Target::noteAction});
        }
    } else if (f.message && f.message->kind == SeriousClock::Message::Kind::cancelled && f.textAlpha > 0.5) {
        const double x0 = cx - f.bodyW / 2 + 16;
        out.append({QRectF(x0 + textWidth(QStringLiteral("Transcript cancelled")) + 10, cy - 12,
                           textWidth(QStringLiteral("Undo")) + 18, 24),
                    Target::undo});
    }
    return out;
}

} // namespace tovik::SeriousMotion
