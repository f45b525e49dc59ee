// Frames of the animated pill at given moments, for each state and look, and its hit rectangles.
#include "app/pill/serious_frame.h"
#include "app/pill/serious_rows.h"
#include "app/pill/serious_timing.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace tovik {
namespace {

using namespace SeriousMotion;
using EK = SeriousClock::Ending::Kind;
using Kind = PillState::Kind;

const LevelFn silent = [](int, double) { return 0.0; };
const LevelFn loud = [](int, double) { return 1.0; };

SeriousClock clockOf(PillLook look, std::initializer_list<std::pair<PillState, double>> steps)
{
    SeriousClock c;
    PillState old = PillState::of(Kind::hidden);
    for (const auto& [state, at] : steps) {
        c.advance(old, state, at, look);
        old = state;
    }
    return c;
}

template <class Kind>
int count(const Frame& f)
{
    return int(std::count_if(f.ops.begin(), f.ops.end(), [](const Op& o) { return std::holds_alternative<Kind>(o); }));
}

template <class Kind>
const Kind* first(const Frame& f)
{
    for (const Op& o : f.ops)
        if (const auto* k = std::get_if<Kind>(&o))
            return k;
    return nullptr;
}

TEST(PillFrame, AFreshRunGrowsIntoTheBody)
{
    const auto c = clockOf({}, {{PillState::of(Kind::listening), 0}});
    const Frame f0 = frame(0, c, false, silent);
    EXPECT_DOUBLE_EQ(f0.bodyW, 0.92 * 73);
    EXPECT_DOUBLE_EQ(f0.bodyH, 0.94 * 30);
    EXPECT_EQ(f0.bodyAlpha, 0);
    const Frame f1 = frame(0.12, c, false, silent);
    EXPECT_DOUBLE_EQ(f1.bodyW, 73);
    EXPECT_DOUBLE_EQ(f1.bodyH, 30);
    EXPECT_DOUBLE_EQ(f1.bodyAlpha, 1);
    EXPECT_EQ(count<DuzazurOp>(f1), 1); // the glow look shows the mark while waiting

    // From the resting capsule the body grows out of 40 x 8 in 0.1 s.
    const auto r = clockOf({}, {{PillState::of(Kind::resting), 0}, {PillState::of(Kind::listening), 1}});
    EXPECT_DOUBLE_EQ(frame(0, r, false, silent).bodyW, 40);
    EXPECT_DOUBLE_EQ(frame(0, r, false, silent).bodyH, 8);
    EXPECT_DOUBLE_EQ(frame(0.1, r, false, silent).bodyH, 30);
}

TEST(PillFrame, BlankAndRestingClocksShowOnlyTheCapsule)
{
    EXPECT_TRUE(frame(1, SeriousClock{}, false, silent).ops.empty());
    const auto r = clockOf({}, {{PillState::of(Kind::resting), 5}});
    EXPECT_EQ(frame(0, r, false, silent).restingAlpha, 0);
    EXPECT_DOUBLE_EQ(frame(0.1, r, false, silent).restingAlpha, 0.5);
    const Frame f = frame(0.3, r, false, silent);
    EXPECT_EQ(f.restingAlpha, 1);
    EXPECT_EQ(f.bodyAlpha, 0);
    EXPECT_TRUE(f.ops.empty());
}

TEST(PillFrame, EventsAfterTheMomentHaveNoEffect)
{
    auto c = clockOf({}, {{PillState::of(Kind::listening), 0}});
    c.voice = 0.5;
    const Frame holding = frame(1.0, c, false, loud);
    c.release = 1.5;
    const Frame later = frame(1.0, c, false, loud);
    EXPECT_EQ(holding.ops, later.ops);
    EXPECT_EQ(count<BeadOp>(holding), 11); // voice heard: the mark's dot split into beads
}

TEST(PillFrame, VoiceAfterReleaseCountsAsNotHeard)
{
    auto c = clockOf({}, {{PillState::of(Kind::listening), 0}, {PillState::of(Kind::processing), 1}});
    c.voice = 1.5;
    // The mark fades over 0.2 s from the release and no beads appear.
    EXPECT_NEAR(std::get<DuzazurOp>(frame(1.1, c, false, loud).ops.front()).duzazur.alpha, 0.5, 1e-9);
    const Frame f = frame(1.6, c, false, loud);
    EXPECT_EQ(count<BeadOp>(f), 0);
    ASSERT_EQ(count<DuzazurOp>(f), 1);
    EXPECT_EQ(std::get<DuzazurOp>(f.ops.front()).duzazur.alpha, 0);
}

TEST(PillFrame, CommandOutlineFollowsTheMorphOnlyWithMint)
{
    for (const auto ink : {PillInk::white, PillInk::mint}) {
        PillLook look;
        look.ink = ink;
        const auto c = clockOf(look, {{PillState::of(Kind::listening), 0}, {PillState::of(Kind::commandListening), 1}});
        EXPECT_EQ(frame(1, c, false, silent).commandStroke, 0);
        EXPECT_EQ(frame(1.1, c, false, silent).commandStroke, ink == PillInk::mint ? 1 : 0);
        EXPECT_EQ(frame(1.15, c, true, silent).commandStroke, ink == PillInk::mint ? 1 : 0);
        // The mark looks draw the command spark in place of the mark's dot.
        const Frame f = frame(1.5, c, false, silent);
        ASSERT_EQ(count<DuzazurOp>(f), 1);
        EXPECT_TRUE(std::get<DuzazurOp>(f.ops.front()).duzazur.spark);
    }
}

TEST(PillFrame, SuccessInSyncFoldsHoldsAndFades)
{
    PillLook look;
    look.wait = PillWait::line;
    auto c = clockOf(look, {{PillState::of(Kind::listening), 0}, {PillState::of(Kind::processing), 2},
                            {PillState::of(Kind::inserted), 3}});
    const double at = c.ending->at;
    EXPECT_EQ(at, 3);
    // Just before the fold: the waiting row; at the fold's start the mark returns.
    EXPECT_GT(count<DotOp>(frame(at, c, false, silent)), 0);
    const Frame folding = frame(at + 0.15, c, false, silent);
    EXPECT_EQ(count<MarkOp>(folding), 1);
    const Frame held = frame(at + 0.35, c, false, silent);
    EXPECT_EQ(held.bodyAlpha, 1);
    const auto* mark = first<MarkOp>(held);
    ASSERT_NE(mark, nullptr);
    EXPECT_NEAR(mark->arcAlpha, 1, 1e-9);
    EXPECT_NEAR(mark->dotScale, 1, 1e-9);
    EXPECT_NEAR(frame(at + 0.52, c, false, silent).bodyAlpha, 0.5, 1e-9);
    const Frame gone = frame(at + 0.62, c, false, silent);
    EXPECT_EQ(gone.bodyAlpha, 0);
    EXPECT_TRUE(gone.ops.empty());
    EXPECT_NEAR(end(c), at + 0.62, 1e-9);

    PillLook none = look;
    none.finish = PillFinish::none;
    c = clockOf(none, {{PillState::of(Kind::processing), 0}, {PillState::of(Kind::inserted), 1}});
    EXPECT_EQ(count<MarkOp>(frame(1.05, c, false, silent)), 0);
    EXPECT_NEAR(frame(1.09, c, false, silent).bodyAlpha, 0.5, 1e-9);
}

TEST(PillFrame, AnErrorNoteDuringTheOpeningWaitsForItThenRisesAndTurnsCoral)
{
    PillLook look;
    look.intro = PillIntro::meets; // the opening ends at 0.42
    PillState note = PillState::of(Kind::note);
    note.note = PillNote::microphoneUnavailable();
    const auto c = clockOf(look, {{PillState::of(Kind::listening), 0}, {note, 0.1}});
    EXPECT_DOUBLE_EQ(*messageStart(c), 0.42 + 0.8);
    EXPECT_EQ(frame(1.2, c, false, silent).textAlpha, 0);
    const Frame risen = frame(0.42 + 0.8 + 0.3, c, false, silent);
    EXPECT_EQ(risen.textAlpha, 1);
    EXPECT_EQ(risen.noteRise, 1);
    ASSERT_TRUE(risen.note());
    EXPECT_EQ(count<TintedOp>(frame(0.42 + 0.69, c, false, silent)), 0);
    const Frame coral = frame(0.42 + 0.7 + 0.22, c, false, silent);
    ASSERT_EQ(count<TintedOp>(coral), 1);
    const auto* dot = first<TintedOp>(coral);
    ASSERT_NE(dot, nullptr);
    EXPECT_DOUBLE_EQ(dot->tint, 1);
    EXPECT_DOUBLE_EQ(dot->r, 1.5);
}

TEST(PillFrame, HidingAnOpenRunFadesThePill)
{
    auto c = clockOf({}, {{PillState::of(Kind::listening), 0}, {PillState::of(Kind::processing), 1}});
    c.voice = 0.3;
    c.advance(PillState::of(Kind::processing), PillState::of(Kind::hidden), 2, {});
    ASSERT_EQ(c.ending->kind, EK::fade);
    EXPECT_EQ(frame(2.2, c, false, silent).bodyAlpha, 1);
    EXPECT_NEAR(frame(2.35, c, false, silent).bodyAlpha, 0.5, 1e-9);
    EXPECT_EQ(frame(2.5, c, false, silent).bodyAlpha, 0);
}

TEST(PillFrame, MessageTextFadesInOnItsSchedule)
{
    const auto fromStart = clockOf({}, {{PillState::message(QStringLiteral("Hello"), false), 0}});
    EXPECT_EQ(frame(0.05, fromStart, false, silent).textAlpha, 0);
    EXPECT_EQ(frame(0.2, fromStart, false, silent).textAlpha, 1);
    auto later = clockOf({}, {{PillState::of(Kind::processing), 0}, {PillState::of(Kind::copied), 1}});
    const double s = *messageStart(later);
    EXPECT_EQ(frame(s + 0.08, later, false, silent).textAlpha, 0);
    EXPECT_NEAR(frame(s + 0.18, later, false, silent).textAlpha, 0.5, 1e-9);
    // The body widens to the message.
    const double w = messageWidth(SeriousClock::Message::of(SeriousClock::Message::Kind::copied));
    EXPECT_NEAR(frame(s + 0.2, later, false, silent).bodyW, w, 1e-9);
}

TEST(PillFrame, TargetsFollowTheirThresholds)
{
    const QPointF c(200, 95);
    Frame f;
    f.bodyAlpha = 0.5;
    f.buttonsAlpha = 1;
    EXPECT_TRUE(targets(f, c).isEmpty());
    f.bodyAlpha = 1;
    f.buttonsAlpha = 0.5;
    EXPECT_TRUE(targets(f, c).isEmpty());
    f.buttonsAlpha = 0.6;
    f.bodyW = 102.5;
    const auto both = targets(f, c);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0], (TargetRect{QRectF(200 - 36 - 9, 86, 18, 18), Target::cancel}));
    EXPECT_EQ(both[1].kind, Target::stop);

    f.buttonsAlpha = 0;
    f.message = SeriousClock::Message::ofNote(PillNote::microphoneUnavailable());
    f.textAlpha = 0.5;
    EXPECT_TRUE(targets(f, c).isEmpty());
    f.textAlpha = 1;
    f.noteRise = 1;
    const auto chip = targets(f, c);
    ASSERT_EQ(chip.size(), 1);
    EXPECT_EQ(chip[0].rect, *noteGeometry(PillNote::microphoneUnavailable(), 1, c).chip);
    f.message = SeriousClock::Message::ofNote(PillNote::noConnection());
    EXPECT_TRUE(targets(f, c).isEmpty());
    f.message = SeriousClock::Message::of(SeriousClock::Message::Kind::cancelled);
    ASSERT_EQ(targets(f, c).size(), 1);
    EXPECT_EQ(targets(f, c)[0].kind, Target::undo);
}

TEST(PillRows, ThresholdsLevelsAndTheUnroll)
{
    std::vector<Op> ops;
    dotRow(ops, DotRow{0.001, 1, 1, nullptr, nullptr});
    bars(ops, 0, 0.001, 1, loud, nullptr, 1);
    stillRow(ops, 0.001);
    EXPECT_TRUE(ops.empty());
    bars(ops, 0, 0.0011, 1, loud, nullptr, 1);
    EXPECT_EQ(ops.size(), 11u);
    ops.clear();
    dotRow(ops, DotRow{0.0011, 1, 1, nullptr, nullptr});
    EXPECT_LT(ops.size(), 11u);
    ops.clear();
    dotRow(ops, DotRow{1, 1, 0, nullptr, nullptr});
    EXPECT_EQ(ops.size(), 10u);

    const LevelFn over = [](int, double) { return 3.0; };
    const LevelFn under = [](int, double) { return -1.0; };
    const LevelFn nan = [](int, double) { return std::nan(""); };
    EXPECT_DOUBLE_EQ(barHeight(5, 0, 1, over), barHeight(5, 0, 1, loud));
    EXPECT_DOUBLE_EQ(barHeight(5, 0, 1, loud), 14.9);
    EXPECT_NEAR(barHeight(0, 0, 1, loud), 8.7, 1e-9);
    EXPECT_NEAR(barHeight(5, 0, 1, under), 2.235, 1e-9);
    EXPECT_NEAR(barHeight(5, 0, 1, nan), 2.235, 1e-9);
    EXPECT_EQ(barHeight(5, 0, 0, loud), 2);

    ops.clear();
    unroll(ops, 0.1, 1, 1, nullptr, Spark{3.6, 0});
    ASSERT_EQ(ops.size(), 1u);
    const auto& folded = std::get<MarkOp>(ops[0]);
    EXPECT_EQ(folded.arcAlpha, 1);
    EXPECT_EQ(folded.dotScale, 1);
    EXPECT_NEAR(folded.spark * 0.234, 3.042, 1e-9);
    ops.clear();
    unroll(ops, 0.46, 1, 1, nullptr, Spark{3.6, 0});
    ASSERT_EQ(ops.size(), 11u);
    const auto& unrolled = std::get<MarkOp>(ops[0]);
    EXPECT_EQ(unrolled.arcAlpha, 0);
    EXPECT_NEAR(unrolled.spark * 0.234, 3.6, 1e-9);
    EXPECT_NEAR(9.5 * 0.234 * unrolled.dotScale, 1, 1e-6);
    for (size_t j = 1; j < ops.size(); ++j) {
        const auto& dot = std::get<DotOp>(ops[j]);
        EXPECT_NEAR(dot.x, 4.0 * (order[j - 1] - 5), 1e-9);
        EXPECT_NEAR(dot.y, 0, 1e-9);
        EXPECT_NEAR(dot.r, 1, 1e-9);
        EXPECT_EQ(dot.alpha, 1);
    }

    const Duzazur none = intro(PillIntro::none, 0.3);
    EXPECT_EQ(none, Duzazur{});
    const Duzazur rises = intro(PillIntro::rises, 0);
    EXPECT_EQ(rises.dot, 0);
    EXPECT_DOUBLE_EQ(rises.aScale, 0.14);
    Duzazur d;
    waiting(PillWait::line, d, 2);
    EXPECT_EQ(d, Duzazur{});
    waiting(PillWait::glow, d, 0);
    EXPECT_EQ(d.glow, 0);
    EXPECT_EQ(d.glowR, 2.4);
}

} // namespace
} // namespace tovik
