#include "app/shell/status_menu_state.h"

#include "app/shell/status_menu_keys.h"
#include "core/keys/key_store.h"
#include "core/settings/tovik_settings.h"

namespace tovik::StatusMenu {

StatusMenuState currentState(bool signedIn, const std::optional<QString>& email, const Updater::State& update,
                             bool microphoneAuthorized, const std::function<bool()>& accessibilityTrusted)
{
    StatusMenuState state;
    state.triggerKey = TovikSettings::triggerKey();
    state.microphoneAuthorized = microphoneAuthorized;
    // Unasked while the microphone is missing: the setup row shows either way.
    state.accessibilityTrusted = microphoneAuthorized ? accessibilityTrusted() : true;
    state.missingKeys = StatusMenuKeys::summary(signedIn);
    state.update = update;
    state.signedIn = signedIn;
    state.email = email;
    state.openAIKeyStored = KeyStore::key(APIService::openai).has_value();
    state.developerMode = TovikSettings::defaults().boolean(developerModeKey);
    return state;
}

} // namespace tovik::StatusMenu
