#include "app/onboarding/wayland_setup.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace platform;

BackendChoice choice(QString keys, QString text, QString clipboard, QString desktop)
{
    BackendChoice c;
    c.wayland = true;
    c.keys = std::move(keys);
    c.text = std::move(text);
    c.clipboard = std::move(clipboard);
    c.desktop = std::move(desktop);
    return c;
}

TEST(WaylandSetup, BindingLinesPerDesktop)
{
    EXPECT_EQ(WaylandSetup::bindingLines(QStringLiteral("sway"), QStringLiteral("Super_R")),
              (QStringList{QStringLiteral("bindsym --no-repeat Super_R exec tovik --trigger down"),
                           QStringLiteral("bindsym --release Super_R exec tovik --trigger up")}));
    EXPECT_EQ(WaylandSetup::bindingLines(QStringLiteral("Hyprland"), QStringLiteral("Alt_R")),
              (QStringList{QStringLiteral("bind = , Alt_R, exec, tovik --trigger down"),
                           QStringLiteral("bindr = , Alt_R, exec, tovik --trigger up")}));
    EXPECT_TRUE(WaylandSetup::bindingLines(QStringLiteral("ubuntu:GNOME"), QStringLiteral("Super_R")).isEmpty());

    const QString gnome = WaylandSetup::triggerHelp(
        choice(BackendNames::triggerCommand, BackendNames::none, BackendNames::none, QStringLiteral("ubuntu:GNOME")), QStringLiteral("Super_R"));
    EXPECT_TRUE(gnome.contains(QStringLiteral("tovik --trigger toggle"))) << gnome.toStdString();
    const QString sway = WaylandSetup::triggerHelp(
        choice(BackendNames::swayIpc, BackendNames::virtualKeyboard, BackendNames::wlrDataControl, QStringLiteral("sway")), QStringLiteral("Super_R"));
    EXPECT_TRUE(sway.contains(QStringLiteral("bindsym --release Super_R exec tovik --trigger up"))) << sway.toStdString();
    // KDE's own shortcut service holds the key: the help says where to change it, not that no app sees keys.
    const QString kde = WaylandSetup::triggerHelp(
        choice(BackendNames::kdeGlobalAccel, BackendNames::remoteDesktop, BackendNames::none, QStringLiteral("KDE")), QStringLiteral("Right Super"));
    EXPECT_TRUE(kde.contains(QStringLiteral("System Settings, Shortcuts, Tovik"))) << kde.toStdString();
}

TEST(WaylandSetup, StartNoticeNamesWhatIsMissing)
{
    const struct {
        const char* name;
        BackendChoice choice;
        std::optional<QString> title;
    } cases[] = {
        {"X11", BackendChoice{}, std::nullopt},
        {"sway", choice(BackendNames::swayIpc, BackendNames::virtualKeyboard, BackendNames::wlrDataControl, QStringLiteral("sway")),
         std::nullopt},
        {"wlroots without sway", choice(BackendNames::triggerCommand, BackendNames::virtualKeyboard, BackendNames::wlrDataControl, {}),
         QStringLiteral("Bind your dictation key")},
        {"no virtual keyboard", choice(BackendNames::swayIpc, BackendNames::none, BackendNames::wlrDataControl, {}),
         QStringLiteral("Tovik can't type into other apps here")},
        {"no data control", choice(BackendNames::swayIpc, BackendNames::typing, BackendNames::none, {}),
         QStringLiteral("Tovik types instead of pasting here")},
        {"GNOME", choice(BackendNames::triggerCommand, BackendNames::none, BackendNames::none, QStringLiteral("GNOME")),
         QStringLiteral("Tovik can't type into other apps here")},
    };
    for (const auto& c : cases) {
        const auto notice = WaylandSetup::startNotice(c.choice);
        EXPECT_EQ(notice ? std::optional(notice->title) : std::nullopt, c.title) << c.name;
    }
}

} // namespace
} // namespace tovik
