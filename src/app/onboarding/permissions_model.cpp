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

namespace {

// How each desktop switches its accessibility support on for good, by a name its
// XDG_CURRENT_DESKTOP holds.
struct DesktopWay {
    const char* desktop;
    const char* way;
};
constexpr DesktopWay desktopWays[] = {
    {"GNOME", "run \"gsettings set org.gnome.desktop.interface toolkit-accessibility true\""},
    {"Unity", "run \"gsettings set org.gnome.desktop.interface toolkit-accessibility true\""},
    {"Budgie", "run \"gsettings set org.gnome.desktop.interface toolkit-accessibility true\""},
    {"X-Cinnamon", "run \"gsettings set org.cinnamon.desktop.interface toolkit-accessibility true\""},
    {"MATE", "run \"gsettings set org.mate.interface accessibility true\""},
    {"KDE", "turn on the screen reader in System Settings, Accessibility, Screen Reader"},
};

} // namespace

QString Permissions::accessibilityAdvice(bool refused, const QString& currentDesktop)
{
    const QString allow = QStringLiteral("Allow switches on your desktop's accessibility support, which Tovik types through.");
    if (!refused)
        return allow;
    const QStringList names = currentDesktop.split(u':', Qt::SkipEmptyParts);
    for (const DesktopWay& w : desktopWays)
        if (names.contains(QLatin1String(w.desktop), Qt::CaseInsensitive))
            return QStringLiteral("Your desktop kept its accessibility support off. To switch it on, %1, then click Allow again.")
                .arg(QLatin1String(w.way));
    return QStringLiteral("Your desktop kept its accessibility support off. Check that at-spi2-core is installed and its bus "
                          "starts with your session, then click Allow again.");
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
