#pragma once

#include "app/main_window/main_section.h"
#include "core/settings/setting_enums.h"
#include "core/update/updater.h"

#include <QString>
#include <optional>

namespace tovik {

// What the status menu shows, read afresh each time the menu is about to open. The owner
// of the menus fills it; the menus only read it.
struct StatusMenuState {
    TriggerKey triggerKey = TriggerKey::fn;
    // Only the authorized microphone counts as granted. Accessibility is asked only when
    // the microphone is authorized, so it may stay true (unasked) otherwise.
    bool microphoneAuthorized = false;
    bool accessibilityTrusted = false;
    // The "Add API key" warning (missingKeysSummary()), or none.
    std::optional<QString> missingKeys;
    Updater::State update;
    bool signedIn = false;
    std::optional<QString> email;
    bool openAIKeyStored = false;
    bool developerMode = false; // the "developerMode" default
};

// The owner of the status menu and the main menu: every command of theirs that is not a
// standard window or edit command lands here. Main thread only.
class MenuTarget {
public:
    virtual ~MenuTarget() = default;

    // Read each time the status menu is about to open.
    virtual StatusMenuState statusMenuState() const = 0;

    // Windows.
    virtual void showMain() = 0;
    virtual void goToSection(MainSection section) = 0; // shows the main window on that section
    virtual void showSettings() = 0;
    virtual void showPermissions() = 0;
    virtual void showHistory() = 0;
    virtual void showInvite() = 0;
    virtual void showSignIn() = 0;
    virtual void showEvalCapture() = 0;
    virtual void sendFeedbackFromMenu() = 0;

    // Updates.
    virtual void downloadUpdate() = 0;
    virtual void restartToUpdate() = 0;

    // Commands without a window.
    virtual void pasteLast() = 0;
    virtual void openLog() = 0;
    virtual void captureScreen() = 0;
    virtual void signOut() = 0;
    virtual void quit() = 0;
};

} // namespace tovik
