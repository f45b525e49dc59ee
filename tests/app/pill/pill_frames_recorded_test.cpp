// The pill's frames over a table of runs, looks and moments, held against digests recorded
// from the frame computation as it stood before its motion became tracks. A mismatch
// writes every frame next to the test program for a diff.
#include "app/pill/serious_frame.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>
#include <cmath>

namespace tovik {
namespace {

using namespace SeriousMotion;
using Kind = PillState::Kind;

struct Step {
    PillState state;
    double at;
};

struct PillRun {
    const char* name;
    QList<Step> steps;
    std::optional<double> voice; // when speech was first heard
    const char* recorded;
};

PillState note(PillNote::Note n)
{
    PillState state = PillState::of(Kind::note);
    state.note = std::move(n);
    return state;
}

const QList<PillLook> looks{
    {},
    {PillFinish::quickFold, PillInk::mint, PillIntro::meets, PillWait::breath},
    {PillFinish::none, PillInk::white, PillIntro::draws, PillWait::line},
    {PillFinish::inSync, PillInk::mint, PillIntro::none, PillWait::line},
    {PillFinish::quickFold, PillInk::white, PillIntro::rises, PillWait::line},
    {PillFinish::none, PillInk::mint, PillIntro::none, PillWait::glow},
};

// A level that moves per slot and goes unknown (negative) for a while.
double level(int i, double t)
{
    if (t > 1.7 && t < 1.9)
        return -1;
    return 0.5 + 0.5 * std::sin(3.1 * t + 0.7 * i);
}

QString n(double v) { return QString::number(v, 'g', 9); }

// Every operation as one row of all the fields any kind has, as the recorded frames were written.
struct Flat {
    double x = 0, y = 0, r = 0, w = 0, h = 0, alpha = 0;
    bool arc = false;
    double glow = 0, tint = 0, rot = 0, scale = 1, arcAlpha = 0, dotScale = 0, dotDY = 0, spark = 0, sparkRot = 0;
};

Flat flat(const Op& op)
{
    struct Flatten {
        Flat operator()(const MarkOp& o) const
        {
            return {.x = o.x, .alpha = o.alpha, .scale = o.scale, .arcAlpha = o.arcAlpha, .dotScale = o.dotScale,
                    .dotDY = o.dotDY, .spark = o.spark, .sparkRot = o.sparkRot};
        }
        Flat operator()(const DotOp& o) const { return {.x = o.x, .y = o.y, .r = o.r, .alpha = o.alpha, .arc = o.arc, .glow = o.glow}; }
        Flat operator()(const BarOp& o) const { return {.x = o.x, .w = o.w, .h = o.h, .alpha = o.alpha}; }
        Flat operator()(const TintedOp& o) const { return {.x = o.x, .r = o.r, .alpha = o.alpha, .tint = o.tint}; }
        Flat operator()(const SparkOp& o) const { return {.x = o.x, .y = o.y, .r = o.r, .alpha = o.alpha, .rot = o.rot}; }
        Flat operator()(const DuzazurOp& o) const { return {.x = o.x, .alpha = o.alpha}; }
        Flat operator()(const BeadOp& o) const { return {.x = o.x, .y = o.y, .w = o.w, .h = o.h, .alpha = o.alpha}; }
    };
    return std::visit(Flatten{}, op);
}

void describe(QTextStream& s, const Frame& f)
{
    s << "body " << n(f.bodyW) << ' ' << n(f.bodyH) << ' ' << n(f.bodyAlpha) << " buttons " << n(f.buttonsAlpha) << " text "
      << n(f.textAlpha) << " rise " << n(f.noteRise) << " stroke " << n(f.commandStroke) << " resting " << n(f.restingAlpha)
      << " ink " << int(f.ink) << " message " << (f.message ? int(f.message->kind) : -1) << '\n';
    for (const Op& op : f.ops) {
        const Flat o = flat(op);
        s << "  op " << op.index() << ' ' << n(o.x) << ' ' << n(o.y) << ' ' << n(o.r) << ' ' << n(o.w) << ' ' << n(o.h) << ' '
          << n(o.alpha) << ' ' << o.arc << ' ' << n(o.glow) << ' ' << n(o.tint) << ' ' << n(o.rot) << ' ' << n(o.scale) << ' '
          << n(o.arcAlpha) << ' ' << n(o.dotScale) << ' ' << n(o.dotDY) << ' ' << n(o.spark) << ' ' << n(o.sparkRot);
        if (const auto* mark = std::get_if<DuzazurOp>(&op)) {
            const Duzazur& d = mark->duzazur;
            s << " | " << n(d.alpha) << ' ' << n(d.draw) << ' ' << d.both << ' ' << n(d.aScale) << ' ' << n(d.aAlpha) << ' '
              << n(d.swell) << ' ' << n(d.lift) << ' ' << n(d.base) << ' ' << n(d.dot) << ' ' << n(d.dotDY) << ' ' << n(d.glow)
              << ' ' << n(d.glowR) << ' ' << d.spark << ' ' << n(d.sparkRot);
        }
        s << '\n';
    }
}

// Every frame of a run, for each look, with and without reduced motion and level.
QString frames(const PillRun& run)
{
    QString text;
    QTextStream s(&text);
    for (qsizetype l = 0; l < looks.size(); ++l) {
        SeriousClock clock;
        PillState old = PillState::of(Kind::hidden);
        for (const Step& step : run.steps) {
            clock.advance(old, step.state, step.at, looks[l]);
            old = step.state;
        }
        clock.voice = run.voice;
        for (const bool reduced : {false, true}) {
            for (int k = 0; k <= 270; ++k) {
                const double t = k / 60.0;
                s << "look " << l << " reduced " << reduced << " t " << n(t) << '\n';
                describe(s, frame(t, clock, reduced, level));
            }
        }
        s << "silent\n";
        describe(s, frame(1.3, clock, false, nullptr));
    }
    s.flush();
    return text;
}

QString digest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

TEST(PillFramesRecorded, EveryRunLooksAsRecorded)
{
    const PillState listening = PillState::of(Kind::listening);
    const PillState processing = PillState::of(Kind::processing);
    const PillState command = PillState::of(Kind::commandListening);
    const PillState commandProcessing = PillState::of(Kind::commandProcessing);
    // clang-format off
    const PillRun runs[] = {
        {"dictation inserted", {{listening, 0}, {processing, 1.2}, {PillState::of(Kind::inserted), 1.9}}, 0.5, "c57215bd18a62e7b"},
        {"dictation silent then done", {{listening, 0}, {processing, 1.0}, {PillState::of(Kind::done), 1.6}}, std::nullopt, "b8e0d92018e7fe7d"},
        {"voice before the opening ends", {{listening, 0}, {processing, 2.0}, {PillState::of(Kind::inserted), 2.4}}, 0.05, "a5d8594c5851e62f"},
        {"still held", {{listening, 0}}, 0.8, "290b65bbe2afd8c2"},
        {"command inserted", {{listening, 0}, {command, 0.4}, {commandProcessing, 1.5}, {PillState::of(Kind::inserted), 2.5}}, 0.9, "4fa5e9b442949c61"},
        {"command unheard note", {{command, 0}, {commandProcessing, 1.0}, {note(PillNote::instructionUnheard()), 1.8}}, std::nullopt, "69fef8e6ab84a47b"},
        {"error message", {{listening, 0}, {processing, 1.0}, {PillState::message(QStringLiteral("Something failed"), true), 1.5}}, 0.3, "d2b1ed092f311a12"},
        {"error note", {{listening, 0}, {processing, 1.0}, {note(PillNote::noConnection()), 1.4}}, 0.3, "0adad406b0bf0e87"},
        {"note while waiting", {{listening, 0}, {note(PillNote::microphoneUnavailable()), 0.1}}, std::nullopt, "b2be1bc77de7171b"},
        {"cancelled", {{listening, 0}, {PillState::of(Kind::cancelled), 1.1}}, 0.4, "a01870b0c61c78b3"},
        {"cancelled unheard", {{listening, 0}, {PillState::of(Kind::cancelled), 1.1}}, std::nullopt, "2bdbfede0f90f6c0"},
        {"hidden mid-run", {{listening, 0}, {PillState::of(Kind::hidden), 1.3}}, 0.6, "f58fb04a4c47b9c7"},
        {"hands-free on and off", {{listening, 0}, {PillState::of(Kind::handsFree), 0.6}, {processing, 2.1}, {PillState::of(Kind::inserted), 2.8}}, 0.7, "7912740985b6da7b"},
        {"hands-free from the start", {{PillState::of(Kind::handsFree), 0}, {processing, 1.5}}, 0.2, "475a4f0508a35f90"},
        {"from resting", {{PillState::of(Kind::resting), 0}, {listening, 0.5}, {processing, 1.5}, {PillState::of(Kind::resting), 2.5}}, 0.9, "816526895476c34f"},
        {"copied", {{processing, 0}, {PillState::copied(QStringLiteral("Ctrl+Shift+V")), 0.8}, {PillState::of(Kind::hidden), 3.2}}, std::nullopt, "355c2ba908c31ded"},
        {"no speech", {{listening, 0}, {processing, 0.9}, {PillState::noSpeech(QStringLiteral("Built-in microphone")), 1.2}}, std::nullopt, "5a9253ae0280ad10"},
        {"message at once", {{PillState::message(QStringLiteral("Ready"), false), 0}, {PillState::of(Kind::hidden), 2.0}}, std::nullopt, "7b66c1746be9c053"},
    };
    // clang-format on
    QStringList actual;
    bool same = true;
    for (const PillRun& run : runs) {
        const QString text = frames(run);
        actual.append(QStringLiteral("== ") + QString::fromUtf8(run.name) + QLatin1Char('\n') + text);
        EXPECT_EQ(digest(text).toStdString(), std::string(run.recorded)) << run.name;
        same = same && digest(text) == QLatin1String(run.recorded);
    }
    if (!same) {
        QFile out(QStringLiteral("pill_frames_actual.txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.join(QLatin1Char('\n')).toUtf8());
    }
}

} // namespace
} // namespace tovik
