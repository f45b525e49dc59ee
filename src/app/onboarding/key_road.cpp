#include "app/onboarding/key_road.h"

#include "app/onboarding/gnome_shortcut.h"
#include "app/onboarding/onboarding_scenario.h"

namespace tovik::KeyRoad {

std::optional<QString> toggleShortcut(const OnboardingScenario& scenario)
{
    if (scenario.renderTime)
        return scenario.toggleShortcut;
    return toggleShortcut();
}

std::optional<QString> toggleShortcut()
{
    // The offer stands exactly where the desktop hands Tovik no key of its own on GNOME.
    if (!GnomeShortcut::offer())
        return std::nullopt;
    return GnomeShortcut::readable(GnomeShortcut::keys);
}

} // namespace tovik::KeyRoad
