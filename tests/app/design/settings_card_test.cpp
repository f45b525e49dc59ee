#include <gtest/gtest.h>

#include "app/design/buttons.h"
#include "app/design/calm_controls.h"
#include "app/design/settings_buttons.h"
#include "app/design/settings_rows.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/support.h"
#include "ui/view/with_setting.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

using namespace tovik::design;
using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

// A settings card of two rows: a switch, and a button that wears the press style.
View generalCard(Binding<bool> launchAtLogin, std::function<void()> chooseMicrophone)
{
    return SettingsCard(20, {
                                SettingsRow({.title = QStringLiteral("Launch at login"),
                                             .detail = SettingsDetail(QStringLiteral("Start Tovik when you log in.")).id(QStringLiteral("caption")),
                                             .control = CalmSwitch(launchAtLogin, QStringLiteral("Launch at login")).id(QStringLiteral("switch"))})
                                    .id(QStringLiteral("first")),
                                SettingsRow({.title = QStringLiteral("Microphone"), .detail = SettingsDetail(QStringLiteral("Used for every dictation.")), .last = true, .control = SettingsButton(QStringLiteral("Change"), std::nullopt, CalmButtonStyle::Secondary, true, std::nullopt,
                                                           chooseMicrophone)
                                                .id(QStringLiteral("change"))})
                                    .id(QStringLiteral("last")),
                            });
}

} // namespace

TEST(SettingsCard, RowsPlaceTheirControlOnTheRightAndDetailsWrap)
{
    bool launch = false;
    const Binding<bool> binding{[&] { return launch; }, [&](const bool& v) { launch = v; }};
    auto lay = [&](double width) {
        Runtime rt;
        return layoutRoot(generalCard(binding, [] {}).frame(width, std::nullopt), QRectF(0, 0, width, 600), rt, Environment{});
    };
    const Placed wide = lay(480);
    const QRectF row = frameOf(wide, QStringLiteral("first")), control = frameOf(wide, QStringLiteral("switch"));
    EXPECT_NEAR(control.right(), 460, 0.01) << "20 in from the card's edge";
    EXPECT_EQ(control.size(), QSizeF(44, 26));
    EXPECT_NEAR(control.center().y(), row.center().y(), 0.01) << "centred against the title and detail";
    EXPECT_NEAR(frameOf(wide, QStringLiteral("last")).top(), row.bottom(), 0.01);

    const Placed narrow = lay(240);
    EXPECT_GT(frameOf(narrow, QStringLiteral("caption")).height(), 1.5 * frameOf(wide, QStringLiteral("caption")).height())
        << "a narrow card wraps the detail and grows the row";
    EXPECT_GT(frameOf(narrow, QStringLiteral("first")).height(), row.height());
}

TEST(SettingsCard, TheSwitchTogglesAndTheButtonWearsThePressStyle)
{
    bool launch = false;
    int chosen = 0;
    ManualTimeSource clock(0);
    ViewHost host([&] {
        const Binding<bool> binding{[&] { return launch; }, [&](const bool& v) { launch = v; }};
        return generalCard(binding, [&] { ++chosen; });
    });
    host.setTimeSource(&clock);
    host.resize(480, 300);
    host.renderNow();
    EXPECT_EQ(findAccessible(host.accessibilityTree(), QStringLiteral("Launch at login"))->value, QStringLiteral("Off"));
    const QPointF toggle = frameOf(host.placed(), QStringLiteral("switch")).center();
    host.pointerPress(toggle);
    host.pointerRelease(toggle);
    host.renderNow();
    EXPECT_TRUE(launch);
    EXPECT_EQ(findAccessible(host.accessibilityTree(), QStringLiteral("Launch at login"))->value, QStringLiteral("On"));

    // Pressed, the button draws at 97 %: its edge pulls in by more than a point.
    const QRectF change = frameOf(host.placed(), QStringLiteral("change"));
    const double dpr = host.devicePixelRatioF();
    auto edge = [&] { return host.image().pixelColor(int((change.left() + 0.6) * dpr), int(change.center().y() * dpr)); };
    const QColor resting = edge();
    host.pointerPress(change.center());
    host.renderNow();
    clock.advance(1);
    host.renderNow();
    EXPECT_LT(edge().red(), resting.red() - 8);
    host.pointerRelease(change.center());
    EXPECT_EQ(chosen, 1);
}

TEST(CalmButton, HoverEasesTheBackgroundAndADisabledPrimaryStaysPut)
{
    ManualTimeSource clock(0);
    bool enabled = true;
    int clicks = 0;
    ViewHost host([&] {
        return CalmButton({.title = QStringLiteral("Save"),
                           .style = CalmButtonStyle::Primary,
                           .enabled = enabled,
                           .action = [&] { ++clicks; }})
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .background(ColorView(Color::black()));
    });
    host.setTimeSource(&clock);
    host.resize(200, 100);
    host.renderNow();
    const double dpr = host.devicePixelRatioF();
    auto probe = [&] { return host.image().pixelColor(int(100 * dpr), int(50 * dpr - 12 * dpr)); };
    EXPECT_TRUE(near(probe(), QColor(0x22, 0xC9, 0x9A)));
    host.pointerMove({100, 50});
    host.renderNow();
    clock.advance(0.075);
    host.renderNow();
    const QColor midway = probe();
    EXPECT_FALSE(near(midway, QColor(0x22, 0xC9, 0x9A)));
    EXPECT_FALSE(near(midway, QColor(0x2B, 0xD6, 0xA6)));
    clock.advance(0.2);
    host.renderNow();
    EXPECT_TRUE(near(probe(), QColor(0x2B, 0xD6, 0xA6)));

    enabled = false;
    host.invalidate();
    host.renderNow();
    clock.advance(0.3);
    host.renderNow();
    EXPECT_TRUE(near(probe(), QColor(int(0x22 * 0.4), int(0xC9 * 0.4), int(0x9A * 0.4)), 4));
    host.pointerPress({100, 50});
    host.pointerRelease({100, 50});
    EXPECT_EQ(clicks, 0);
}

TEST(SettingsCard, ARowOverAStoredSettingWritesItAndRedrawsWhenItChangesElsewhere)
{
    tovik::TovikSettings::setSoundsEnabled(true);
    ViewHost host([] {
        return WithSetting(tovik::TovikSettings::soundsEnabled, [](Binding<bool> on) {
            return SettingsRow({.title = QStringLiteral("Sounds"),
                                .detail = SettingsDetail(QStringLiteral("Play a sound when dictation starts and ends.")),
                                .last = true,
                                .control = CalmSwitch(on, QStringLiteral("Sounds")).id(QStringLiteral("sounds"))});
        });
    });
    host.resize(480, 120);
    host.show();
    host.renderNow();
    auto shown = [&] { return findAccessible(host.accessibilityTree(), QStringLiteral("Sounds"))->value; };
    EXPECT_EQ(shown(), QStringLiteral("On"));

    const QPointF toggle = frameOf(host.placed(), QStringLiteral("sounds")).center();
    host.pointerPress(toggle);
    host.pointerRelease(toggle);
    EXPECT_FALSE(tovik::TovikSettings::soundsEnabled());

    // Changed elsewhere: the host redraws by itself.
    tovik::TovikSettings::setSoundsEnabled(true);
    EXPECT_TRUE(tovik::test::waitUntil([&] { return shown() == QStringLiteral("On"); }));
}
