#include "app/pill/pill_easing.h"
#include "app/pill/serious_frame.h"
#include "app/pill/serious_rows.h"
#include "app/pill/serious_timing.h"

#include <cmath>
#include <numbers>

namespace tovik::SeriousMotion {

using namespace Ease;
using std::numbers::pi;
using EK = SeriousClock::Ending::Kind;

namespace {

constexpr double E(double x) { return x < 0.5 ? 4 * x * x * x : 1 - (2 - 2 * x) * (2 - 2 * x) * (2 - 2 * x) / 2; }
constexpr double S(double x) { return x * x * (3 - 2 * x); }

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

} // namespace

Frame frame(double t, const SeriousClock& original, bool reduced, const LevelFn& level)
{
    const SeriousClock c = seenAt(original, t);
    Frame f;
    f.ink = c.ink;
    if (c.restingAt)
        f.restingAlpha = rampOver(t, *c.restingAt + c.restingDelay, 0.2);
    if (c.blank || c.onlyResting)
        return f;

    // Common quantities.
    const double appear = reduced ? clamp01(t / 0.15) : easeOutCubic(clamp01(t / 0.12));
    const bool heard = c.voice && (!c.release || *c.voice <= *c.release);
    const double voiceOn = heard ? rampOver(t, *c.voice, 0.16) : 0;
    const double stopAt = c.release ? *c.release : (c.ending ? c.ending->at : 0);
    const bool holding = !c.release && !c.ending;
    const double stopRamp = heard && !holding ? rampOver(t, stopAt, 0.2) : 0;
    const bool line = c.wait == PillWait::line;
    const double lineStart = line ? lineOpeningEnd(c.intro) : 0;
    const bool quietLine = !heard && !c.cold && line; // waiting in the line look, no voice
    double waveTime = t;
    if (c.release)
        waveTime = 1.8 * (t - *c.release) + (quietLine ? *c.release : lineStart);
    const double finishStart = c.ending ? startOfFinish(c, *c.ending, c.ending->at) : 0;
    double rotation = 0;
    if (!reduced && c.release && t > *c.release) {
        const double u = c.ending ? std::min(t, finishStart) : t;
        rotation = 1.15 * (u - *c.release);
    }
    const auto w = wave(c);

    // Command mode.
    double mid = 1, cmdProgress = 0, sparkSize = 3.6, sparkY = 0;
    PosFn posFn;
    if (c.command) {
        const double m = c.commandAt ? morph(t - *c.commandAt, reduced) : 1;
        posFn = cmdPos(m);
        mid = 1 - m;
        cmdProgress = c.commandAt ? ramp(t, *c.commandAt + 0.02, *c.commandAt + 0.18) : 1;
        if (c.ink == PillInk::mint)
            f.commandStroke = m;
        if (!reduced) {
            const double P = 1 + (1 - voiceOn) * 0.18 * std::pow(std::max(std::cos(2.6 * (waveTime - lineStart)), 0.0), 9);
            const double lv = level ? level(5, t) : 0;
            const double L = lv >= 0 ? 0.9 + 0.34 * std::min(lv, 1.0) : 0.9;
            const double q = heard ? E(voiceOn) * (1 - E(stopRamp)) : 0;
            sparkSize = 3.6 * (P + (L - P) * q);
        }
    }
    const PosFn* pos = c.command ? &posFn : nullptr;
    auto sparkLevel = [&] {
        const double lv = level ? level(5, t) : 0;
        return lv >= 0 ? 0.9 + 0.34 * std::min(lv, 1.0) : 0.9;
    };

    // Dot row visibility.
    double lineOn = 0;
    if (!c.cold && line)
        lineOn = reduced ? clamp01(t / 0.2) : ramp(t, lineStart - 0.02, lineStart + 0.02);
    double rowShow = (1 - voiceOn) * lineOn;
    if (!holding) {
        double afterStop = ramp(t, stopAt + 0.1, stopAt + 0.3);
        if (!heard && !c.cold && (!c.release || line))
            afterStop = 0;
        rowShow = std::max(rowShow, afterStop);
    }
    double rowLevel = 1;
    if (c.release)
        rowLevel = quietLine ? 1 - 0.3 * rampOver(t, *c.release, 0.3) : 0.7;

    auto waveAt = [&](double fade) -> std::function<double(int)> {
        return [&w, waveTime, fade](int i) { return w(i, waveTime) * fade; };
    };
    auto row = [&](double alpha, double lvl, double midv, const PosFn* p, bool withWave) {
        return [=, &waveAt](std::vector<Op>& ops) {
            DotRow r{alpha, lvl, midv, p, withWave ? waveAt(1) : nullptr};
            dotRow(ops, r);
        };
    };

    // The ending: the two layers and the fades.
    Layer first = row(rowShow, rowLevel, mid, pos, !reduced);
    Layer second;
    double pillFade = 1, finishFade = 1, markFade = 1;
    bool sparkAllowed = c.command;
    PosFn errorPos;
    if (c.ending) {
        const auto& en = *c.ending;
        const double fS = finishStart;
        switch (en.kind) {
        case EK::success: {
            double fold = 0.3, hold = 0.12, tail = 0.2;
            if (en.finish == PillFinish::quickFold)
                fold = 0.22, hold = 0, tail = 0.16;
            else if (en.finish == PillFinish::none)
                fold = 0, hold = 0, tail = 0.18;
            const double total = fold + hold + tail;
            pillFade = 1 - rampOver(t, fS + fold + hold, tail);
            finishFade = 1 - rampOver(t, fS, std::min(total, 0.2));
            markFade = finishFade;
            if (reduced && fold > 0) {
                first = row(rowShow * (1 - rampOver(t, fS, 0.2)), rowLevel, mid, pos, false);
                const double a = pillFade * rampOver(t, fS + 0.1, 0.15);
                const double spark = c.command ? 13 : 0;
                second = [a, spark](std::vector<Op>& ops) { ops.push_back(Op::mark(0, a, 1, 1, 1, 0, spark, 0)); };
            } else {
                if (t >= fS + 0.01)
                    first = nullptr;
                if (fold > 0 && t >= fS) {
                    const double fr = E(rampOver(t, fS, fold));
                    const double r0 = c.release && fS > *c.release ? 1.15 * (fS - *c.release) : 0;
                    const double rot = r0 + fr * (std::ceil(r0 / (pi / 2)) * pi / 2 - r0);
                    const bool command = c.command;
                    second = [=](std::vector<Op>& ops) {
                        unroll(ops, 0.1 + 0.36 * (1 - fr), pillFade, 1, pos,
                               command ? std::optional(Spark{3.6, rot}) : std::nullopt);
                    };
                    sparkAllowed = false;
                }
            }
            break;
        }
        case EK::error: {
            const bool isNote = c.message && c.message->kind == SeriousClock::Message::Kind::note;
            if (reduced) {
                const double p = rampOver(t, fS, isNote ? 0.25 : 0.25);
                finishFade = markFade = 1 - p;
                if (isNote) {
                    first = [=](std::vector<Op>& ops) {
                        dotRow(ops, DotRow{rowShow * (1 - p), 0.75, mid, pos, nullptr});
                        stillRow(ops, p);
                    };
                } else {
                    first = row(rowShow * finishFade, 0.75, mid, pos, false);
                }
                break;
            }
            double show = rowShow;
            if (!c.release && !line && !heard)
                show = rampOver(t, fS, 0.2);
            const double squeeze = 0.45 * E(rampOver(t, fS, 0.35));
            const double shakeP = rampOver(t, fS + 0.35, 0.35);
            const double shake = 3.6 * (1 - shakeP) * std::sin(4 * pi * shakeP);
            if (isNote) {
                finishFade = markFade = 1 - rampOver(t, fS, 0.35);
                const double back = E(rampOver(t, fS + 0.7, 0.3));
                const double glowFade = 1 - rampOver(t, fS + 0.45, 0.35);
                const double tint = rampOver(t, fS + 0.7, 0.22);
                const bool shaking = t < fS + 0.7;
                errorPos = [=](int i) {
                    const double b = slotX(i, pos);
                    return shaking ? shake + b * (1 - squeeze) : b * (1 - squeeze) + back * (b - b * (1 - squeeze));
                };
                const double L0 = rowLevel + rampOver(t, fS, 0.1) * ((0.75 - 0.2 * shakeP) - rowLevel);
                const double lvl = L0 + (0.4 - L0) * back;
                first = [=, &w, &errorPos](std::vector<Op>& ops) {
                    dotRow(ops, DotRow{show, lvl, tint > 0 ? 0 : mid, &errorPos,
                                       [&w, waveTime, glowFade](int i) { return w(i, waveTime) * glowFade; }});
                    if (tint > 0) {
                        const double q = show * lvl;
                        ops.push_back(Op::tinted(errorPos(5), 0.85 + 0.65 * tint, q + (1 - q) * tint, tint));
                    }
                };
            } else {
                const double fadeE = 1 - E(rampOver(t, fS + 0.7, 0.25));
                finishFade = fadeE;
                markFade = 1 - rampOver(t, en.at, 0.15);
                errorPos = [=](int i) { return shake + slotX(i, pos) * (1 - squeeze); };
                first = [=, &w, &errorPos](std::vector<Op>& ops) {
                    dotRow(ops, DotRow{show * fadeE, 0.75 - 0.2 * shakeP, mid, &errorPos,
                                       [&w, waveTime](int i) { return w(i, waveTime); }});
                };
            }
            break;
        }
        case EK::cancel:
        case EK::quiet:
        case EK::fade: {
            const bool quiet = en.kind == EK::quiet;
            const double a = en.at;
            const double out = E(rampOver(t, quiet ? a : a + 0.05, quiet ? 0.25 : 0.3));
            finishFade = markFade = 1 - out;
            pillFade = c.message ? 1 : 1 - rampOver(t, a + 0.2, 0.3);
            const double target = quiet ? rowLevel : 0.7;
            const double alpha = (heard && en.kind == EK::cancel ? 1 : rowShow) * (1 - out);
            first = row(alpha, rowLevel + rampOver(t, a, 0.05) * (target - rowLevel), mid, pos, !reduced);
            break;
        }
        }
    }

    // The mark section.
    const double markIntroEnd = introEnd(c.intro);
    const double opening = openingEnd(c);
    double hide = 0;
    if (!c.cold && line) {
        if (!reduced && t < opening && (!heard || t < *c.voice + 0.16)) {
            const double v = heard && t >= *c.voice ? 1 - voiceOn : 1;
            const double alpha = markFade * v;
            const double lineIntro = introLineEnd(c.intro);
            if (t < lineIntro) {
                Duzazur d = intro(c.intro, t);
                d.alpha = alpha;
                d.spark = c.command;
                f.ops.push_back(Op::mark(d));
            } else {
                unroll(f.ops, 0.1 + std::min(t - lineIntro, 0.36), alpha, 1, pos,
                       c.command ? std::optional(Spark{3.6, 0}) : std::nullopt);
            }
            hide = c.command ? v : 0;
        }
    } else if (!c.cold) {
        Duzazur d;
        if (reduced) {
            d.alpha = markFade * appear;
        } else {
            d = intro(c.intro, t);
            double tw = t;
            if (heard && t >= *c.voice)
                tw = *c.voice;
            else if (c.release && !heard)
                tw = *c.release;
            waiting(c.wait, d, std::max(tw - markIntroEnd, 0.0));
            d.alpha = markFade;
        }
        d.spark = c.command;
        if (!heard || t < *c.voice) {
            const double v = c.release ? 1 - rampOver(t, *c.release, 0.2) : 1;
            d.alpha *= v;
            f.ops.push_back(Op::mark(d));
            hide = v;
        } else if (reduced) {
            const double v = 1 - rampOver(t, *c.voice, 0.16);
            d.alpha *= v;
            f.ops.push_back(Op::mark(d));
            hide = v;
        } else if (holding || t < stopAt + 0.3) {
            // Voice onset: the mark's dot splits into eleven level beads.
            const double u = clamp01((t - *c.voice) / (markIntroEnd > *c.voice ? 0.22 : 0.26));
            const double e = E(clamp01(u / 0.8));
            const double sp = S(clamp01((u - 0.15) / 0.85));
            const double spread = 1 - (1 - sp) * (1 - sp);
            const double grow = S(clamp01((u - 0.3) / 0.7)) * (1 - E(stopRamp));
            const double y0 = (d.dotDY + 13.5) * 0.234;
            const double dot = d.dot;
            const double beadsAlpha = finishFade * (1 - (holding ? 0 : ramp(t, stopAt + 0.18, stopAt + 0.3)));
            Duzazur split = d;
            split.aAlpha *= 1 - S(clamp01(u / 0.55));
            const double su = S(u);
            split.lift += 1.8 * (1 - (1 - su) * (1 - su));
            split.dot = 0;
            split.glow *= 1 - S(clamp01(u / 0.4));
            f.ops.push_back(Op::mark(split));
            for (int i = 0; i <= 10; ++i) {
                if (i == 5) {
                    const double cw = 4.446 * dot + (2 - 4.446 * dot) * e;
                    f.ops.push_back(Op::bead(0, y0 * (1 - e), cw, std::max(cw, cw + barHeight(5, t, grow, level) - 2),
                                             mid * beadsAlpha));
                } else {
                    f.ops.push_back(Op::bead(spread * slotX(i, pos), y0 * (1 - e) * (1 - spread), 2,
                                             barHeight(i, t, grow, level), S(clamp01(spread / 0.35)) * beadsAlpha));
                }
            }
            if (c.command) {
                sparkY = y0 * (1 - e);
                sparkSize = (3.042 * dot + (3.6 - 3.042 * dot) * e) * (1 + grow * (sparkLevel() - 1));
            }
            hide = 0;
        }
    }

    // The first layer, unless the opening is still playing while the key is held.
    const bool inOpening = holding && t < opening && !reduced && !c.cold;
    if (first && !inOpening)
        first(f.ops);

    // Live level bars (the mark looks at full motion show beads instead).
    const bool markLook = !c.cold && !line && !reduced;
    if (heard && t >= *c.voice && (holding || t < stopAt + 0.3) && !markLook) {
        if (reduced)
            bars(f.ops, t, finishFade * rampOver(t, *c.voice, 0.16) * (holding ? 1 : 1 - rampOver(t, stopAt, 0.2)), 1,
                 level, pos, mid);
        else
            bars(f.ops, t,
                 finishFade * rampOver(t, *c.voice, 0.04) * (holding ? 1 : 1 - ramp(t, stopAt + 0.18, stopAt + 0.3)),
                 E(voiceOn) * (1 - E(stopRamp)), level, pos, mid);
    }

    // The command spark.
    if (sparkAllowed && c.command) {
        const double alpha = cmdProgress * finishFade * (1 - hide) * (c.cold ? appear : 1);
        if (alpha > 0.002)
            f.ops.push_back(Op::sparkAt(0, sparkY, sparkSize, rotation, alpha));
    }

    if (second)
        second(f.ops);

    // Width and message.
    double width = c.baseWidth;
    for (const auto& step : c.widthSteps)
        width += step.delta * morph(t - step.at, reduced);
    const bool isNote = c.message && c.message->kind == SeriousClock::Message::Kind::note;
    if (c.message) {
        const double msgStart = c.messageAt ? *c.messageAt : messageStart(c).value_or(0);
        if (!c.messageAt)
            width += (messageWidth(*c.message) - 73) * morph(t - msgStart, reduced);
        f.message = c.message;
        if (isNote) {
            if (reduced) {
                f.noteRise = 1;
                f.textAlpha = rampOver(t, msgStart, 0.2);
            } else {
                f.noteRise = f.textAlpha = easeOutCubic(rampOver(t, msgStart, 0.26));
            }
            if (!(c.ending && c.ending->kind == EK::error))
                stillRow(f.ops, rampOver(t, msgStart, 0.2));
        } else {
            f.textAlpha = msgStart == 0 ? ramp(t, 0.05, 0.2) : rampOver(t, msgStart + 0.08, 0.2);
        }
    }

    // Buttons, and going away.
    if (c.handsFreeOn)
        f.buttonsAlpha = finishFade * rampOver(t, *c.handsFreeOn + 0.05, 0.15)
                         * (c.handsFreeOff ? 1 - rampOver(t, *c.handsFreeOff, 0.15) : 1);
    if (c.goneAt) {
        const double span = isNote ? 0.35 : 0.3, delay = isNote ? 0.1 : 0.05, textSpan = isNote ? 0.22 : 0.2;
        f.textAlpha *= 1 - rampOver(t, *c.goneAt, textSpan);
        pillFade *= 1 - ramp(t, *c.goneAt + delay, *c.goneAt + span);
    }
    if (isNote)
        f.textAlpha *= pillFade;

    // The body.
    if (c.fromResting && !reduced) {
        static const CubicBezier grow{0.05, 0.6, 0.4, 0.95};
        const double g = grow(clamp01(t / 0.1));
        f.bodyW = 40 + (width - 40) * g;
        f.bodyH = 8 + 22 * g;
        f.bodyAlpha = pillFade;
    } else {
        f.bodyW = reduced ? width : (0.92 + 0.08 * appear) * width;
        f.bodyH = reduced ? 30 : (0.94 + 0.06 * appear) * 30;
        f.bodyAlpha = appear * pillFade;
    }
    if (pillFade <= 0) {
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
