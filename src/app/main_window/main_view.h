#pragma once

#include "app/main_window/sidebar.h"
#include "core/insights/talker_profile.h"
#include "ui/view/view.h"

#include <functional>
#include <optional>

namespace tovik {

class Account;
struct LibraryPages;
class MainModel;
class SettingsModel;
class StageMemory;
class Updater;

// What the window's creator hands the root view; each is passed on unchanged. The
// updater defaults to the program's one.
struct MainViewActions {
    std::function<void()> onSignIn;
    // Deletes all history; the callback gets the failure, or none once it is done.
    std::function<void(std::function<void(std::optional<QString>)>)> onDeleteHistory;
    std::function<void()> onInvite;
    // On Wayland, how the dictation key reaches Tovik and what the user can do about it;
    // none on X11.
    std::function<std::optional<QString>()> keyRoad;
    Updater* updater = nullptr;
    // The Dictionary, Snippets and Style pages' models; without them those sections show
    // their placeholder.
    LibraryPages* library = nullptr;
    // The settings window's model; without one the sheet does not open.
    SettingsModel* settings = nullptr;
};

// The main window's root: the sidebar beside a column of the top bar over the selected
// section's page, with every modal, the toast, the two sheets and the profile reveal
// request hosted on top, all under the model's render scenario. Keeps no state of its
// own: all of it lives in the model and its page models, which whoever hosts it watches.
ui::View MainView(MainModel& model, Account& account, const MainViewActions& actions);

// The initial of the account button: the first name's first letter, else the product's.
QString accountInitial(const QString& firstName);

// Shows the account's invite result as a toast for 6 seconds and clears it; none does nothing.
void showInviteResult(MainModel& model, Account& account);

// Carries out a reveal request: stores the revealed kind, goes home, opens the profile
// card and, with the voice's facts known, plays the chime as the card lands. Without a
// profile to reveal it only clears the flag.
void consumeRevealRequest(MainModel& model, StageMemory& memory);

// The talker the monthly recap names: the current profile's kind once a profile has
// been revealed, else none.
std::optional<InsightsProfile::Kind> recapTalker(const MainModel& model);

} // namespace tovik
