// The pill's time line: how each change of state advances the clock, and the timing rules.
#include "app/pill/pill_easing.h"
#include "app/pill/serious_clock.h"
#include "app/pill/serious_timing.h"

#include <gtest/gtest.h>
#include <cmath>

namespace tovik {
namespace {

using Kind = PillState::Kind;
using EK = SeriousClock::Ending::Kind;
using WS = SeriousClock::WidthStep;

PillState S(Kind k) { return PillState::of(k); }

struct PillRun {
    SeriousClock clock;
    PillState state = S(Kind::hidden);
    PillLook look;
    void go(const PillState& next, double now)
    {
        clock.advance(state, next, now, look);
        state = next;
    }
};

TEST(PillTimeline, ListeningThenHandsFreeThenProcessingStepsTheWidthTwice)
{
    PillRun r;
    r.go(S(Kind::listening), 100);
    r.go(S(Kind::handsFree), 101);
    r.go(S(Kind::processing), 103);
    EXPECT_EQ(r.clock.start, 100);
    EXPECT_FALSE(r.clock.cold);
    EXPECT_EQ(r.clock.widthSteps, (QList<WS>{{1, 29.5}, {3, -29.5}}));
    EXPECT_EQ(r.clock.handsFreeOff, 3);
    EXPECT_EQ(r.clock.release, 3);
    // Hands-free closes only once.
    r.go(S(Kind::inserted), 104);
    EXPECT_EQ(r.clock.widthSteps.size(), 2);
    ASSERT_TRUE(r.clock.ending);
    EXPECT_EQ(r.clock.ending->kind, EK::success);
    EXPECT_EQ(r.clock.ending->at, 4);
    EXPECT_EQ(r.clock.start, 100);
}

TEST(PillTimeline, DoubleTapFromRestingBeginsAHandsFreeRun)
{
    PillRun r;
    r.go(S(Kind::resting), 50);
    EXPECT_TRUE(r.clock.onlyResting);
    r.go(S(Kind::handsFree), 51);
    EXPECT_TRUE(r.clock.fromResting);
    EXPECT_EQ(r.clock.handsFreeOn, 0);
    EXPECT_EQ(r.clock.widthSteps, (QList<WS>{{0, 29.5}}));
    EXPECT_EQ(r.clock.start, 51);
}

TEST(PillTimeline, ColdRunsAndSuccessRuns)
{
    PillRun r;
    r.go(S(Kind::processing), 10);
    EXPECT_TRUE(r.clock.cold);
    EXPECT_EQ(r.clock.release, 0);
    const SeriousClock before = r.clock;
    r.go(S(Kind::processing), 11);
    EXPECT_EQ(r.clock, before);
    r.go(S(Kind::inserted), 12);
    EXPECT_EQ(r.clock.start, 10);
    EXPECT_EQ(r.clock.ending->at, 2);

    PillRun blank;
    blank.look.finish = PillFinish::quickFold;
    blank.go(S(Kind::inserted), 7);
    EXPECT_TRUE(blank.clock.cold);
    EXPECT_EQ(blank.clock.ending->at, 0);
    EXPECT_EQ(blank.clock.ending->finish, PillFinish::quickFold);
}

TEST(PillTimeline, MessagesWaitForTheEndingThenReplaceWithWidthSteps)
{
    PillRun r;
    r.go(S(Kind::listening), 0);
    r.go(S(Kind::processing), 1);
    r.go(PillState::message(QStringLiteral("Hi"), false), 2);
    ASSERT_TRUE(r.clock.ending);
    EXPECT_EQ(r.clock.ending->kind, EK::quiet);
    EXPECT_FALSE(r.clock.messageAt);
    const double start = *SeriousMotion::messageStart(r.clock);
    EXPECT_DOUBLE_EQ(start, 2.2);
    // Before the first message shows: replaced without a step.
    r.go(S(Kind::copied), 2.1);
    EXPECT_TRUE(r.clock.widthSteps.isEmpty());
    // After: opening the old width from 73, then the difference.
    const double copiedW = SeriousMotion::messageWidth(SeriousClock::Message::of(SeriousClock::Message::Kind::copied));
    const auto error = PillState::message(QStringLiteral("Something went wrong here"), true);
    r.go(error, 3);
    const double errorW = SeriousMotion::messageWidth(SeriousClock::Message::ofText(error.text, true));
    EXPECT_EQ(r.clock.widthSteps, (QList<WS>{{2.2, copiedW - 73}, {3, errorW - copiedW}}));
    EXPECT_EQ(r.clock.messageAt, 3);
    EXPECT_EQ(r.clock.ending->kind, EK::quiet); // the ending keeps its kind
}

TEST(PillTimeline, NoteAfterInsertedBeginsAMessageRun)
{
    PillRun r;
    r.go(S(Kind::processing), 0);
    r.go(S(Kind::inserted), 1);
    PillState note = S(Kind::note);
    note.note = PillNote::noConnection();
    r.go(note, 2);
    EXPECT_EQ(r.clock.start, 2);
    EXPECT_EQ(r.clock.messageAt, 0);
    EXPECT_EQ(r.clock.baseWidth, 73);
    EXPECT_TRUE(r.clock.cold);
}

TEST(PillTimeline, HiddenRestingAndGoingAway)
{
    PillRun blank;
    blank.go(S(Kind::hidden), 1);
    EXPECT_TRUE(blank.clock.blank);

    PillRun resting;
    resting.go(S(Kind::resting), 1);
    resting.go(S(Kind::done), 2);
    EXPECT_EQ(resting.clock, SeriousClock{});

    PillRun msg;
    msg.go(PillState::message(QStringLiteral("x"), false), 0);
    msg.go(S(Kind::hidden), 1);
    msg.go(S(Kind::hidden), 2);
    EXPECT_EQ(msg.clock.goneAt, 1);
    EXPECT_DOUBLE_EQ(SeriousMotion::end(msg.clock), 1.3);

    // Resting on a run still playing waits for what is left of it, never less than 0.
    PillRun playing;
    playing.go(S(Kind::processing), 0);
    playing.go(S(Kind::inserted), 1); // success in sync ends at 1.62
    playing.go(S(Kind::resting), 1.2);
    EXPECT_EQ(playing.clock.restingAt, 1.2);
    EXPECT_NEAR(playing.clock.restingDelay, 0.42, 1e-9);
    playing.go(S(Kind::resting), 1.5);
    EXPECT_EQ(playing.clock.restingAt, 1.2);

    PillRun open;
    open.go(S(Kind::listening), 0);
    open.go(S(Kind::hidden), 3);
    EXPECT_EQ(open.clock.ending->kind, EK::fade);
    open.go(S(Kind::resting), 10);
    EXPECT_EQ(open.clock.restingDelay, 0);
}

TEST(PillTimeline, CommandListeningTurnsTheRunIntoACommandOnce)
{
    PillRun r;
    r.go(S(Kind::listening), 0);
    r.go(S(Kind::commandListening), 0.5);
    r.go(S(Kind::commandListening), 0.9);
    EXPECT_TRUE(r.clock.command);
    EXPECT_EQ(r.clock.commandAt, 0.5);
}

TEST(PillTiming, OpeningFinishAndEnd)
{
    SeriousClock c;
    c.blank = false;
    c.intro = PillIntro::meets;
    c.wait = PillWait::glow;
    const SeriousClock::Ending error{EK::error, PillFinish::inSync, 0.1};
    EXPECT_DOUBLE_EQ(SeriousMotion::startOfFinish(c, error, 0.1), 0.42);
    c.voice = 1.0;
    c.release = 2.0;
    EXPECT_DOUBLE_EQ(SeriousMotion::startOfFinish(c, error, 0.1), 2.25);
    EXPECT_DOUBLE_EQ(SeriousMotion::startOfFinish(c, error, 3.0), 3.0);

    SeriousClock cold;
    cold.cold = true;
    for (auto wait : {PillWait::glow, PillWait::line})
        for (auto intro : {PillIntro::rises, PillIntro::none}) {
            cold.wait = wait, cold.intro = intro;
            EXPECT_EQ(SeriousMotion::openingEnd(cold), 0);
        }
    SeriousClock line;
    line.wait = PillWait::line;
    line.intro = PillIntro::draws;
    EXPECT_DOUBLE_EQ(SeriousMotion::openingEnd(line), 0.74);

    // A blank clock ends at 0 even with an ending; a message keeps it going until goneAt.
    SeriousClock blank;
    blank.ending = SeriousClock::Ending{EK::success, PillFinish::inSync, 3};
    EXPECT_EQ(SeriousMotion::end(blank), 0);
    SeriousClock msg;
    msg.blank = false;
    msg.ending = SeriousClock::Ending{EK::quiet, PillFinish::inSync, 1};
    msg.message = SeriousClock::Message::of(SeriousClock::Message::Kind::copied);
    EXPECT_TRUE(std::isinf(SeriousMotion::end(msg)));

    const struct {
        PillFinish finish;
        double end;
    } finishes[] = {{PillFinish::inSync, 0.62}, {PillFinish::quickFold, 0.38}, {PillFinish::none, 0.18}};
    for (const auto& f : finishes) {
        SeriousClock s;
        s.blank = false;
        s.ending = SeriousClock::Ending{EK::success, f.finish, 2};
        EXPECT_NEAR(SeriousMotion::end(s), 2 + f.end, 1e-12);
    }
}

TEST(PillTiming, MessageWidthsAndMicLabels)
{
    using M = SeriousClock::Message;
    EXPECT_EQ(SeriousMotion::messageWidth(M::ofText(QString(), false)), 73);
    EXPECT_EQ(SeriousMotion::messageWidth(M::ofText(QString(200, u'W'), false)), 300);
    EXPECT_EQ(SeriousMotion::messageWidth(M::ofNote(PillNote::signedOut())), 73);
    const double heard = SeriousMotion::textWidth(QStringLiteral("No speech heard"));
    EXPECT_EQ(SeriousMotion::messageWidth(M::ofNoSpeech(std::nullopt)), heard + 32);
    EXPECT_EQ(SeriousMotion::messageWidth(M::ofNoSpeech(QStringLiteral("USB Mic"))),
              heard + 32 + SeriousMotion::textWidth(QStringLiteral("USB Mic")) + 21);

    EXPECT_FALSE(SeriousMotion::micLabel(std::nullopt));
    EXPECT_FALSE(SeriousMotion::micLabel(QStringLiteral(" \n\t ")));
    EXPECT_EQ(SeriousMotion::micLabel(QStringLiteral("  Headset \n")), QStringLiteral("Headset"));
    const QString longName = QStringLiteral("Family 17h HD Audio Controller Analog Stereo Microphone Input");
    const auto label = SeriousMotion::micLabel(longName);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->endsWith(QStringLiteral("…")));
    EXPECT_FALSE(label->chopped(1).endsWith(u' '));
    EXPECT_TRUE(longName.startsWith(label->chopped(1)));
    EXPECT_LT(SeriousMotion::textWidth(*label), 160);
}

TEST(PillTiming, NoteGeometryRisesAndScales)
{
    const QPointF c(200, 95);
    const auto low = SeriousMotion::noteGeometry(PillNote::signedOut(), 0, c);
    const auto high = SeriousMotion::noteGeometry(PillNote::signedOut(), 1, c);
    EXPECT_DOUBLE_EQ(high.card.bottom(), 95 - 21);
    EXPECT_DOUBLE_EQ(low.card.bottom(), 95 - 16);
    EXPECT_DOUBLE_EQ(low.scale, 0.97);
    EXPECT_DOUBLE_EQ(high.scale, 1);
    ASSERT_TRUE(high.chip);
    EXPECT_DOUBLE_EQ(high.chip->right(), high.card.right() - 12);
    EXPECT_DOUBLE_EQ(high.chip->height(), 22);
    EXPECT_FALSE(SeriousMotion::noteGeometry(PillNote::noConnection(), 1, c).chip);
}

TEST(PillEasing, CurvesAndClamps)
{
    const CubicBezier arch{0.42, 0, 0.18, 1};
    EXPECT_EQ(arch(0), 0);
    EXPECT_EQ(arch(1), 1);
    EXPECT_EQ(arch(-2), 0);
    EXPECT_EQ(arch(3), 1);
    // A flat start (x1 = 0) stalls Newton at the first step: bisection still finds it.
    const CubicBezier flat{0, 0.5, 1, 0.5};
    for (double x : {0.01, 0.3, 0.5, 0.9}) {
        const double y = flat(x);
        EXPECT_GE(y, 0);
        EXPECT_LE(y, 1);
    }
    const CubicBezier linear{1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3};
    EXPECT_NEAR(linear(0.37), 0.37, 1e-6);
    EXPECT_EQ(Ease::clamp01(std::nan("")), 0);
    EXPECT_EQ(Ease::easeInOutCubic(0.5), 0.5);
    EXPECT_NEAR(Ease::easeInOutCubic(0.4999999), 0.5, 1e-5);
    EXPECT_EQ(Ease::smoothstep(0), 0);
    EXPECT_EQ(Ease::smoothstep(1), 1);
    EXPECT_EQ(SeriousMotion::morph(0, false), 0);
    EXPECT_EQ(SeriousMotion::morph(0.1, false), 1);
    EXPECT_EQ(SeriousMotion::morph(0.15, true), 1);
    EXPECT_GT(SeriousMotion::morph(0.05, false), 0.5); // fast start
}

} // namespace
} // namespace tovik
