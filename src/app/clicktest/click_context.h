#pragma once

#include "app/clicktest/click_check.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace tovik {
class Account;
class MainModel;
class SettingsModel;
struct LibraryPages;
} // namespace tovik

namespace tovik::clicktest {

// What the checks set up and judge: the window's models, and the window.
struct ClickContext {
    MainModel& model;
    SettingsModel& settings;
    LibraryPages& library;
    QWidget& window;
    // Presses and releases Escape on the X server's keyboard.
    std::function<void()> escape;
    // Closes the window's pop-up (a menu, a pop-over), as picking elsewhere would.
    std::function<void()> closeMenus;
    Account& account;
    // The window the checks search first, when not the main window (the onboarding window).
    QWidget* target = nullptr;
};

// A window of the program besides the main window is showing (a menu, a pop-over).
bool floatingShown(const QWidget& main);

// The main window's pages, then its settings panel; SKIP lines for the groups the QA
// history cannot serve are printed while the list is built.
QList<Check> mainWindowChecks(ClickContext& c);
QList<Check> settingsChecks(ClickContext& c);
// The floating surfaces, over controllers of their own parked off the screen: the pill,
// the command note and answer card, the moment pop-up.
// The onboarding window, walked from sign-in to the invite; its build-time lines (the
// first-run step list's own check, the permissions SKIP) are printed while it is built.
QList<Check> onboardingChecks(ClickContext& c);
QList<Check> pillChecks();
QList<Check> commandNoteChecks();
QList<Check> popChecks();

} // namespace tovik::clicktest
