#pragma once

#include "app/clicktest/click_check.h"
#include "app/main_window/setup_tasks.h"
#include "core/store/dictation_record.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {
class Account;
class DictationStore;
class MainModel;
class SettingsModel;
struct LibraryPages;
struct StageScenario;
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
    // The run's history, read while the list is built for the optional groups.
    std::shared_ptr<DictationStore> store;
    // The setup task whose card the sidebar shows, as the window's probe last told it.
    std::shared_ptr<std::optional<SetupTaskKind>> shownTask;
    // Lights the Home page's first row as the pointer over it would, showing its actions
    // (false: the rows follow the pointer alone).
    std::function<void(bool)> lightFirstRow;
};

// What the optional groups are decided on: the dictations with inserted text (newest
// first), their words and their distinct days. A failing read counts as no dictations.
struct HistoryProbe {
    QList<DictationRecord> records;
    qint64 words = 0;
    qint64 days = 0;

    // The talker profile is there to fold: enough words on enough days.
    bool profileUnlocked() const;
    // Some dictation is younger than `seconds` at `now`.
    bool dictatedWithin(qint64 seconds, const QDateTime& now) const;
};
HistoryProbe probeHistory(DictationStore* store);

// A window of the program besides the main window is showing (a menu, a pop-over).
bool floatingShown(const QWidget& main);

// The main window's pages, then its settings panel; SKIP lines for the groups the QA
// history cannot serve are printed while the list is built.
QList<Check> mainWindowChecks(ClickContext& c);
QList<Check> settingsChecks(ClickContext& c);
// Keyboard walks of the main window and the settings window through AT-SPI.
QList<Check> keyboardChecks(ClickContext& c);
// The History search field by its keys, and a selection kept while a cleared search reloads.
QList<Check> historyChecks(ClickContext& c);
// Text selected in the History detail copied by the real Ctrl+C and Ctrl+A, the menu bar in the window.
QList<Check> copyChecks(ClickContext& c);
// The practice box of onboarding has the keyboard as its screen opens.
QList<Check> practiceChecks(ClickContext& c);
// Home's talker-profile fold (or the progress card standing in for it) and the recent
// rows' actions, each with its SKIP line when the history cannot serve it.
QList<Check> homeProfileChecks(ClickContext& c, const HistoryProbe& probe);
QList<Check> homeRowChecks(ClickContext& c, const HistoryProbe& probe);
// Changes what the Home stage deals, through the window's scenario as a render pins it.
void pinStage(MainModel& model, const std::function<void(StageScenario&)>& change);
// The floating surfaces, over controllers of their own parked off the screen: the pill,
// the command note and answer card, the moment pop-up.
// The onboarding window, walked from sign-in to the invite; its build-time lines (the
// first-run step list's own check, the permissions SKIP) are printed while it is built.
QList<Check> onboardingChecks(ClickContext& c);
// Each onboarding screen walked with the keyboard, and onboarding from start to end by
// Tab and Space alone.
QList<Check> onboardingKeyboardChecks(ClickContext& c);
QList<Check> pillChecks();
QList<Check> commandNoteChecks();
QList<Check> popChecks();
// The pill, the command note, the answer card and the moment pop-up walked with the keyboard.
QList<Check> floatingKeyboardChecks();

} // namespace tovik::clicktest
