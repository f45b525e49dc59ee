#pragma once

namespace tovik {

// What the start-up knows when it decides which window to open.
struct StartFacts {
    bool onboardingSwitch = false; // "--onboarding"
    bool didOnboard = false;
    bool microphoneRefused = false; // refused, not merely missing: no device or the sound server down is no refusal
    bool accessibilityTrusted = false;
    bool section = false;          // "--section" with a value
    bool afterUpdate = false;
    bool anyWindowOpen = false;
    bool launchedAtLogin = false;
    bool qa = false;
    bool inTray = true; // the desktop shows the status item: without, a start opens the main window
};

// The window of a start, first match wins: onboarding in preview, the whole first-run
// onboarding, onboarding on its permissions step, the main window on a section, the
// after-update greeting, the main window of a launch by hand (or of any launch on a desktop
// without a tray), or nothing (the program sits in the tray).
enum class StartWindow { onboardingPreview, onboardingFirstRun, onboardingPermissions, section, afterUpdate, main, none };

StartWindow chooseStartWindow(const StartFacts& facts);

} // namespace tovik
