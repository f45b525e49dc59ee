#include "platform/keys/trigger_command.h"
#include "platform/wayland/backend_choice.h"

#include <gtest/gtest.h>

namespace tovik::platform {
namespace {

TEST(BackendChoice, SessionFactsPickTheBackends)
{
    SessionFacts sway;
    sway.waylandDisplay = sway.qtOnWayland = sway.swaySocket = sway.seat = true;
    sway.virtualKeyboard = sway.wlrDataControl = true;
    sway.wlrDataControlVersion = 2;
    sway.layerShell = true;
    SessionFacts gnome;
    gnome.waylandDisplay = gnome.qtOnWayland = gnome.seat = true;
    gnome.desktop = QStringLiteral("GNOME");
    SessionFacts oldDataControl = sway;
    oldDataControl.wlrDataControlVersion = 1;
    SessionFacts xcbOnWayland = sway;
    xcbOnWayland.qtOnWayland = false;
    SessionFacts noSeat = sway;
    noSeat.seat = false;
    SessionFacts noDataControl = sway;
    noDataControl.wlrDataControl = false;
    SessionFacts otherWlroots = sway;
    otherWlroots.swaySocket = false;
    SessionFacts bothDataControls = sway;
    bothDataControls.extDataControl = true;
    bothDataControls.wlrDataControlVersion = 1;
    SessionFacts kde;
    kde.waylandDisplay = kde.qtOnWayland = kde.seat = kde.extDataControl = true;
    kde.globalShortcutsPortal = kde.remoteDesktopKeyboard = kde.layerShell = true;
    SessionFacts gnomePortals = gnome;
    gnomePortals.globalShortcutsPortal = gnomePortals.remoteDesktopKeyboard = true;
    SessionFacts optedIn = otherWlroots;
    optedIn.keyDevices = true;
    SessionFacts optedInWithPortal = kde;
    optedInWithPortal.keyDevices = true;
    SessionFacts swayWithPortal = sway;
    swayWithPortal.globalShortcutsPortal = true;
    SessionFacts kdeAccel = kde;
    kdeAccel.kdeGlobalAccel = true;
    SessionFacts swayWithAccel = sway;
    swayWithAccel.kdeGlobalAccel = true;
    SessionFacts swayWithoutLayerShell = sway;
    swayWithoutLayerShell.layerShell = false;

    const struct {
        const char* name;
        SessionFacts facts;
        bool wayland;
        QString keys, text, clipboard;
        bool primary;
    } cases[] = {
        {"X11", SessionFacts{}, false, {}, {}, {}, false},
        {"Qt on XWayland keeps the X11 road", xcbOnWayland, false, {}, {}, {}, false},
        {"sway", sway, true, BackendNames::swayIpc, BackendNames::virtualKeyboard, BackendNames::wlrDataControl, true},
        {"wlroots without sway", otherWlroots, true, BackendNames::triggerCommand, BackendNames::virtualKeyboard,
         BackendNames::wlrDataControl, true},
        {"data control without the primary selection", oldDataControl, true, BackendNames::swayIpc,
         BackendNames::virtualKeyboard, BackendNames::wlrDataControl, false},
        {"no data control: typed, the clipboard untouched", noDataControl, true, BackendNames::swayIpc, BackendNames::typing,
         BackendNames::none, false},
        {"GNOME", gnome, true, BackendNames::triggerCommand, BackendNames::none, BackendNames::none, false},
        {"no seat to make devices on", noSeat, true, BackendNames::swayIpc, BackendNames::none, BackendNames::none, false},
        {"ext data control is picked over wlr's, with the primary selection", bothDataControls, true, BackendNames::swayIpc,
         BackendNames::virtualKeyboard, BackendNames::extDataControl, true},
        {"KDE: the shortcut portal, the portal's keyboard pasting over ext data control", kde, true,
         BackendNames::globalShortcuts, BackendNames::remoteDesktop, BackendNames::extDataControl, true},
        {"GNOME with portals: typed through the portal, the clipboard untouched", gnomePortals, true,
         BackendNames::globalShortcuts, BackendNames::remoteDesktopTyping, BackendNames::none, false},
        {"key devices where the user opted in and nothing better hears the key", optedIn, true, BackendNames::keyDevices,
         BackendNames::virtualKeyboard, BackendNames::wlrDataControl, true},
        {"the portal before key devices", optedInWithPortal, true, BackendNames::globalShortcuts, BackendNames::remoteDesktop,
         BackendNames::extDataControl, true},
        {"KDE with kglobalaccel: it before the portal, which binds nothing for a program it cannot name", kdeAccel, true,
         BackendNames::kdeGlobalAccel, BackendNames::remoteDesktop, BackendNames::extDataControl, true},
        {"sway's own bindings before kglobalaccel", swayWithAccel, true, BackendNames::swayIpc, BackendNames::virtualKeyboard,
         BackendNames::wlrDataControl, true},
        {"sway's own bindings before a portal", swayWithPortal, true, BackendNames::swayIpc, BackendNames::virtualKeyboard,
         BackendNames::wlrDataControl, true},
    };
    for (const auto& c : cases) {
        const BackendChoice choice = chooseBackends(c.facts);
        EXPECT_EQ(choice.wayland, c.wayland) << c.name;
        EXPECT_EQ(choice.keys, c.keys) << c.name;
        EXPECT_EQ(choice.text, c.text) << c.name;
        EXPECT_EQ(choice.clipboard, c.clipboard) << c.name;
        EXPECT_EQ(choice.primary, c.primary) << c.name;
    }
    EXPECT_EQ(chooseBackends(sway).logLine(),
              QStringLiteral("Wayland: keys via sway IPC, text via virtual keyboard, clipboard via wlr data control"));

    // Where a panel could only be a window, and the compositor would give that window the keyboard.
    const struct {
        const char* name;
        SessionFacts facts;
        QString panels;
    } panelCases[] = {
        {"sway", sway, BackendNames::layerShell},
        {"KDE", kde, BackendNames::layerShell},
        {"sway without layer shell: its rules float the windows unfocused", swayWithoutLayerShell, BackendNames::swayWindows},
        {"GNOME: no window of ours maps", gnomePortals, BackendNames::desktopNotifications},
    };
    for (const auto& c : panelCases)
        EXPECT_EQ(chooseBackends(c.facts).panels, c.panels) << c.name;
}

TEST(TriggerCommand, ReadsTheThreeWordsOnly)
{
    EXPECT_EQ(parseTriggerCommand(QStringLiteral("down")), TriggerCommand::down);
    EXPECT_EQ(parseTriggerCommand(QStringLiteral("up")), TriggerCommand::up);
    EXPECT_EQ(parseTriggerCommand(QStringLiteral("toggle")), TriggerCommand::toggle);
    for (const char* word : {"", "Down", "down ", "press"})
        EXPECT_FALSE(parseTriggerCommand(QString::fromLatin1(word))) << word;
}

TEST(TriggerCommand, ToggleTurnsTheKeyOverAndTheOthersSetIt)
{
    for (const bool down : {false, true}) {
        EXPECT_TRUE(downAfter(TriggerCommand::down, down));
        EXPECT_FALSE(downAfter(TriggerCommand::up, down));
        EXPECT_EQ(downAfter(TriggerCommand::toggle, down), !down);
    }
}

} // namespace
} // namespace tovik::platform
