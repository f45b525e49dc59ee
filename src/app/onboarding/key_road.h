#pragma once

#include <QString>
#include <optional>

namespace tovik {

struct OnboardingScenario;

// How a dictation is started on this desktop, as the first-run screens and the lessons tell
// it. GNOME without the GlobalShortcuts portal runs a custom shortcut only when it is pressed
// (`tovik --trigger toggle`): one press starts a dictation, the next ends it, and no key
// held in another application reaches Tovik. Main thread only.
namespace KeyRoad {

// That shortcut as the user reads it ("Super+Alt+D") where it is the road; none where the
// trigger key is held. A render's scenario says instead of the desktop.
std::optional<QString> toggleShortcut(const OnboardingScenario& scenario);
std::optional<QString> toggleShortcut();

} // namespace KeyRoad

} // namespace tovik
