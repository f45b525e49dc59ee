#include <gtest/gtest.h>

#include "app/insights_page/profile_ready_title.h"
#include "app/insights_page/reveal_view.h"
#include "app/insights_page/why_view.h"
#include "core/concurrency/virtual_clock.h"

#include <QCoreApplication>
#include <QLocale>

using namespace tovik;

namespace {

InsightsProfile profile(double x, double y, double seconds, double softeners)
{
    InsightsProfile p;
    p.kind = InsightsProfile::Kind::diplomat;
    p.x = x;
    p.y = y;
    p.typicalSeconds = seconds;
    p.softenersPer100 = softeners;
    return p;
}

} // namespace

TEST(RevealFacts, TwoToFourFactsWithTheirWording)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InsightsSnapshot s;
    s.allTime.words = 2140;
    InsightsProfile p = profile(0.3, 0.7, 19.6, 3.1);
    QList<RevealFact> facts = revealFacts(s, p);
    ASSERT_EQ(facts.size(), 2);
    EXPECT_EQ(facts[0], (RevealFact{QStringLiteral("So far, you've said"), QStringLiteral("2,140"), QStringLiteral("words")}));
    EXPECT_EQ(facts[1].value, QStringLiteral("20 s"));
    EXPECT_EQ(facts[1].note, QStringLiteral("Quick and to the point.")); // the unrounded seconds decide
    p.typicalSeconds = 20;
    p.topSofteners = {{QStringLiteral("just"), 1}};
    s.phraseOfTheWeek = InsightsPhrase{QStringLiteral("i mean"), 4};
    facts = revealFacts(s, p);
    ASSERT_EQ(facts.size(), 4);
    EXPECT_EQ(facts[1].note, QStringLiteral("Long enough for a full email."));
    EXPECT_EQ(facts[2].value, QStringLiteral("“JUST”"));
    EXPECT_EQ(facts[2].note, QStringLiteral("1 times"));
    EXPECT_EQ(facts[3].value, QStringLiteral("“I MEAN”"));
    EXPECT_EQ(facts[3].note, QStringLiteral("4 times this week"));
}

TEST(RevealFacts, TheShowStepsOnItsScheduleAndTapsBringStepsForward)
{
    VirtualClock clock;
    const ScopedClock scoped(clock);
    RevealShow show(2);
    show.start(false);
    double now = 0;
    // Time moves in small steps; each timer's call reaches the main thread on the way.
    const auto at = [&](double seconds) {
        while (now + 0.001 < seconds) {
            clock.advance(0.001);
            now += 0.001;
            QCoreApplication::processEvents();
        }
        return std::pair{show.step(), show.landed()};
    };
    EXPECT_EQ(at(0.69), (std::pair{0, false}));
    EXPECT_EQ(at(0.72), (std::pair{1, false}));
    EXPECT_EQ(at(3.02), (std::pair{2, false}));
    EXPECT_EQ(at(5.32), (std::pair{3, false})); // the kind
    EXPECT_EQ(at(7.03), (std::pair{3, false}));
    EXPECT_EQ(at(7.08), (std::pair{3, true})); // the dot lands, 1.75 s after the kind
    show.tap();
    EXPECT_EQ(show.step(), 3);
}

TEST(ProfileReady, ProgressAndLoops)
{
    EXPECT_EQ(ProfileReadyMotion::drawing(0), 0);
    EXPECT_NEAR(ProfileReadyMotion::drawing(1.1), 0.5, 1e-9);
    EXPECT_EQ(ProfileReadyMotion::drawing(2.05), 1);
    EXPECT_EQ(ProfileReadyMotion::text(1.15), 0);
    EXPECT_NEAR(ProfileReadyMotion::text(1.45), 0.5, 1e-9);
    const QRectF box = handLoops(QRectF(0, 0, 1200, 780)).boundingRect();
    EXPECT_NEAR(box.width(), 1320, 1);
    EXPECT_NEAR(box.left(), -60, 1);
    EXPECT_NEAR(box.center().y(), 327.6, 1);
}

TEST(WhyView, ReasonsAgainstTheMapsLines)
{
    InsightsSnapshot s;
    InsightsProfile p = profile(0.49, 0.5, 19.6, 0.4);
    auto reasons = WhyReasons::reasons(s, p);
    ASSERT_EQ(reasons.size(), 2);
    EXPECT_EQ(reasons[0].first, QStringLiteral("You say it short"));
    EXPECT_EQ(reasons[0].second, QStringLiteral("Your typical dictation runs 20 s. The line is 20 s."));
    EXPECT_EQ(reasons[1].first, QStringLiteral("You soften your asks"));
    EXPECT_EQ(reasons[1].second, QStringLiteral("0.4 softeners every 100 words. The line is 2."));
    p.topSofteners = {{QStringLiteral("just"), 12}, {QStringLiteral("maybe"), 3}};
    s.fixes.corrections = 1;
    reasons = WhyReasons::reasons(s, p);
    ASSERT_EQ(reasons.size(), 3);
    EXPECT_EQ(reasons[1].second,
              QStringLiteral("0.4 softeners every 100 words. The line is 2. Most often: “just” 12×, “maybe” 3×."));
    EXPECT_EQ(reasons[2].second,
              QStringLiteral("You changed your mind mid sentence 1 times this week. Tovik kept the final version each time."));
    EXPECT_EQ(WhyReasons::caption(InsightsProfile::Kind::architect), QStringLiteral("Says it all, straight to it"));
}
