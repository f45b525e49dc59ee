#pragma once

#include "app/main_window/sidebar.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

class Account;
class MainModel;
class Updater;

// What the window's creator hands the root view; each is passed on unchanged.
struct MainViewActions {
    std::function<void()> onSignIn;
    std::function<void()> onSettingsChanged;
    std::function<void()> onDeleteHistory;
    std::function<void()> onInvite;
    Updater* updater = nullptr; // none: the program's one updater
};

// The main window's root: the sidebar beside a column of the top bar over the selected
// section's page, with every modal, the toast and the profile reveal request hosted on top.
// Keeps no state of its own: all of it lives in the model's published fields.
ui::View MainView(MainModel& model, Account& account, const MainViewActions& actions);

// The initial of the account button: the first name's first letter, else the product's.
QString accountInitial(const QString& firstName);

// Shows the account's invite result as a toast for 6 seconds and clears it; none does nothing.
void showInviteResult(MainModel& model, Account& account);

// Carries out a reveal request: stores the revealed kind and goes home, or only clears the
// flag when there is no profile to reveal.
void consumeRevealRequest(MainModel& model);

} // namespace tovik
