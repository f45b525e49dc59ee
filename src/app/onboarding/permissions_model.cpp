#include "app/onboarding/permissions_model.h"

#include "core/settings/tovik_settings.h"
#include "platform/linux/desktop_permissions.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace tovik {

Permissions::Readings Permissions::Readings::desktop()
{
    return {
        // Nothing on this desktop refuses a program the microphone: no input listed (none
        // plugged in, or the sound server down) is not known yet, never a refusal.
        [] { return QMediaDevices::audioInputs().isEmpty() ? Status::notDetermined : Status::granted; },
        [] { return platform::accessibilityBusEnabled(); },
        [] { return platform::keyboardInputAvailable(); },
    };
}

bool Permissions::requestAccessibility()
{
    return platform::enableAccessibilityBus();
}

PermissionsModel::PermissionsModel(Permissions::Readings readings)
    : m_readings(std::move(readings))
{
    read();
}

void PermissionsModel::read()
{
    mic = m_readings.microphone();
    ax = m_readings.accessibility();
    input = wayland ? true : m_readings.inputMonitoring();
    fnOK = Permissions::fnKeyDoesNothing();
    trigger = TovikSettings::triggerKey();
}

void PermissionsModel::refresh()
{
    const auto before = std::tuple(mic, ax, input, fnOK);
    read();
    Q_EMIT changed();
    if (before != std::tuple(mic, ax, input, fnOK) && onChange)
        onChange();
}

void PermissionsModel::startPolling()
{
    m_timer.invalidate();
    m_timer = MainTimer::repeating(1.0, [this] { refresh(); });
}

} // namespace tovik
