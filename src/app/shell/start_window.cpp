#include "app/shell/start_window.h"

namespace tovik {

StartWindow chooseStartWindow(const StartFacts& facts)
{
    if (facts.onboardingSwitch)
        return StartWindow::onboardingPreview;
    if (!facts.didOnboard)
        return StartWindow::onboardingFirstRun;
    if (facts.microphoneRefused || !facts.accessibilityTrusted)
        return StartWindow::onboardingPermissions;
    if (facts.section)
        return StartWindow::section;
    if (facts.afterUpdate)
        return StartWindow::afterUpdate;
    if (!facts.anyWindowOpen && (!facts.launchedAtLogin || !facts.inTray) && !facts.qa)
        return StartWindow::main;
    return StartWindow::none;
}

} // namespace tovik
