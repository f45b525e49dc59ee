#pragma once

#include "app/components/on_device_model_source.h"
#include "platform/audio/audio_devices.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// What a render or the self-test shows of onboarding in place of live state, onboarding's
// part of the render scenario. The onboarding model holds it; the default is the live window.
struct OnboardingScenario {
    // The screens drawn still, at this moment of their motion in seconds.
    std::optional<double> renderTime;
    // The measured speed.
    std::optional<int> speed;
    // The microphones listed and the meters' level, read when the microphone watch is made.
    std::optional<QList<AudioInputDevice>> devices;
    std::optional<float> micLevel;
    // The key test's key held.
    bool keyLit = false;
    // GNOME's toggle shortcut where the desktop hands Tovik no key ("Super+Alt+D"); none
    // where the trigger key is held.
    std::optional<QString> toggleShortcut;
    // The user's first name, in place of the account's (a render's sample user).
    std::optional<QString> firstName;
    // The languages step's on-device model, with no download run.
    std::optional<OnDeviceModelShown> onDeviceModel;
};

} // namespace tovik
