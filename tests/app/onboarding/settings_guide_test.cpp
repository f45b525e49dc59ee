#include "app/onboarding/settings_guide.h"

#include <gtest/gtest.h>

#include "app/onboarding/permissions_model.h"

#include <cmath>

namespace tovik::onboarding {
namespace {

TEST(SettingsGuide, KeyframesHoldAtTheEndsMeetTheirKeysAndEaseBetween)
{
    const Key::Table keys{{0, 0}, {0.5, 1}, {0.5, 3}, {1, 2}};
    struct Case {
        double t, value;
    };
    for (const Case c : {Case{-1, 0}, {0, 0}, {0.25, 0.5}, {0.125, 4 * 0.25 * 0.25 * 0.25}, {0.5, 1}, {0.5001, 3}, {1, 2}, {7, 2}})
        EXPECT_NEAR(Key::value(c.t, keys), c.value, 1e-6) << c.t;
    EXPECT_EQ(Key::value(0.3, {}), 0);
    const QPointF mid = Key::point(0.5, {{0, {0, 10}}, {1, {100, 30}}});
    EXPECT_NEAR(mid.x(), 50, 1e-9);
    EXPECT_NEAR(mid.y(), 20, 1e-9);
}

// The loop shows no jump: at the wrap every piece is back where it starts and hidden.
TEST(SettingsGuide, EachLoopEndsWhereItStartsAndNegativeTimeIsTheFirstFrame)
{
    for (GuideStage stage : {GuideStage::accessibility, GuideStage::microphone, GuideStage::input}) {
        SCOPED_TRACE(int(stage));
        const GuideScene first = guideScene(stage, 0);
        const GuideScene last = guideScene(stage, 1);
        EXPECT_EQ(first.cursorAt, last.cursorAt);
        EXPECT_EQ(first.cursor, 0);
        EXPECT_EQ(last.cursor, 0);
        EXPECT_EQ(first.prompt, last.prompt);
        EXPECT_EQ(first.strip, last.strip);
        const GuideScene before = guideScene(stage, guideFraction(stage, -3.2));
        EXPECT_EQ(before.cursorAt, first.cursorAt);
        EXPECT_FALSE(before.pressed);
        EXPECT_EQ(before.prompt, 0);
        EXPECT_EQ(guideFraction(stage, guideLoop(stage) * 2.5), 0.5);
    }
    EXPECT_EQ(guideScene(GuideStage::accessibility, 1).window, 0);
    EXPECT_FALSE(guideScene(GuideStage::accessibility, 0.1).tovik.has_value()) << "our row is not in the list before it is dragged";
    EXPECT_EQ(guideFraction(GuideStage::accessibility, NAN), 0);
}

TEST(SettingsGuide, ThePointerPressesOnlyInsideItsClicksAndOnItsTargets)
{
    struct Case {
        GuideStage stage;
        double p;
        bool pressed;
    };
    const Case cases[] = {
        {GuideStage::accessibility, 0.205, false}, {GuideStage::accessibility, 0.21, true},  {GuideStage::accessibility, 0.23, false},
        {GuideStage::accessibility, 0.46, false},  {GuideStage::accessibility, 0.5, true},   {GuideStage::accessibility, 0.58, false},
        {GuideStage::accessibility, 0.76, false},  {GuideStage::accessibility, 0.77, true},  {GuideStage::accessibility, 0.775, false},
        {GuideStage::microphone, 0.305, false},    {GuideStage::microphone, 0.31, true},     {GuideStage::input, 0.32, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(guideScene(c.stage, c.p).pressed, c.pressed) << int(c.stage) << " at " << c.p;
    // Clicks land with the tip (one point in from the pointer's corner) on the button centres:
    // "Open Settings" of the prompt at (195, 300), the strip's icon at (130, 556), our switch
    // in the window at (130, 170), and "Allow" of the microphone prompt at (270, 249).
    EXPECT_EQ(guideScene(GuideStage::accessibility, 0.215).cursorAt + QPointF(1, 1), QPointF(195 + 253, 300 + 116));
    EXPECT_EQ(guideScene(GuideStage::accessibility, 0.44).cursorAt + QPointF(1, 1), QPointF(130 + 66, 556 + 63));
    EXPECT_EQ(guideScene(GuideStage::accessibility, 0.77).cursorAt + QPointF(1, 1), QPointF(130 + 519, 170 + 74 + 4 * 34 + 17));
    EXPECT_EQ(guideScene(GuideStage::microphone, 0.31).cursorAt + QPointF(1, 1), QPointF(270 + 203, 249 + 182));
    // The dragged icon keeps 29 left of and 15 above the pointer at both ends of the drag.
    for (double p : {0.46, 0.58})
        EXPECT_EQ(guideScene(GuideStage::accessibility, p).cursorAt - guideScene(GuideStage::accessibility, p).iconAt, QPointF(29, 15));
    const GuideScene done = guideScene(GuideStage::done, 0.7);
    EXPECT_EQ(done.tovik, 1);
    EXPECT_EQ(done.cursorAt, QPointF(655, 460));
}

TEST(SettingsGuide, EveryStageSaysWhatToDoInThisDesktopsWords)
{
    for (GuideStage stage : {GuideStage::accessibility, GuideStage::microphone, GuideStage::input, GuideStage::done}) {
        const GuideTexts text = guideTexts(stage);
        EXPECT_FALSE(text.spoken.isEmpty());
        for (const QString& s : {text.pane, text.line, text.prompt, text.spoken}) {
            EXPECT_FALSE(s.contains(QStringLiteral("Mac"))) << s.toStdString();
            EXPECT_FALSE(s.contains(QStringLiteral("System Settings"))) << s.toStdString();
        }
    }
    EXPECT_EQ(guideTexts(GuideStage::accessibility).spoken, QStringLiteral("Click Allow, and Tovik switches on your desktop's accessibility support."));
    EXPECT_EQ(guideTexts(GuideStage::done).spoken, QStringLiteral("Tovik is allowed."));
}

// While the accessibility bus is off the card says that Allow switches it on; once the bus
// refused, how this desktop switches it on, never a place of the Mac's.
TEST(AccessibilityAdvice, SaysWhatToDoOnThisDesktop)
{
    struct Case {
        bool refused;
        const char* desktop;
        const char* says;
    };
    const Case cases[] = {
        {false, "GNOME", "Allow switches on your desktop's accessibility support"},
        {true, "ubuntu:GNOME", "gsettings set org.gnome.desktop.interface toolkit-accessibility true"},
        {true, "X-Cinnamon", "org.cinnamon.desktop.interface toolkit-accessibility"},
        {true, "MATE", "org.mate.interface accessibility true"},
        {true, "KDE", "System Settings, Accessibility, Screen Reader"},
        {true, "", "at-spi2-core"},
        {true, "sway", "at-spi2-core"},
    };
    for (const Case& c : cases) {
        const QString advice = Permissions::accessibilityAdvice(c.refused, QString::fromUtf8(c.desktop));
        EXPECT_TRUE(advice.contains(QString::fromUtf8(c.says))) << c.desktop << ": " << advice.toStdString();
        EXPECT_FALSE(advice.contains(QStringLiteral("Privacy"))) << advice.toStdString();
        EXPECT_EQ(advice.contains(QStringLiteral("click Allow again")), c.refused) << c.desktop;
    }
}

} // namespace
} // namespace tovik::onboarding
