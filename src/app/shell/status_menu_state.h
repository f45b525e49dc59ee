#pragma once

#include "app/shell/menu_target.h"

#include <functional>
#include <optional>

namespace tovik::StatusMenu {

// The "developerMode" default, which shows the diagnostic rows without an OpenAI key.
inline const QString developerModeKey = QStringLiteral("developerMode");

// The status menu's state of this moment: the trigger key, the developer rows and the
// missing-keys warning from the settings and the key store; the account, the update and the
// permissions as the owner knows them. Accessibility is asked only when the microphone is
// authorized, as asking may prompt.
StatusMenuState currentState(bool signedIn, const std::optional<QString>& email, const Updater::State& update,
                             bool microphoneAuthorized, const std::function<bool()>& accessibilityTrusted);

} // namespace tovik::StatusMenu
