#pragma once

#include "core/settings/setting_enums.h"
#include "platform/wayland/backend_choice.h"

#include <QObject>
#include "core/concurrency/main_timer.h"

#include <functional>

namespace tovik {

// The permissions the program needs, read the Linux way: the microphone is there when the
// sound server offers an input; "accessibility" is the accessibility bus switched on; "input
// monitoring" is an X server whose XInput2 lets the key watch see the keys. The Fn-key
// setting and speech recognition have no counterpart here and always read as granted.
namespace Permissions {

enum class Status { granted, denied, notDetermined };

// The readings behind the model; the desktop's by default, fakes in tests.
struct Readings {
    std::function<Status()> microphone;
    std::function<bool()> accessibility;
    std::function<bool()> inputMonitoring;

    static Readings desktop();
};

// The Fn key never does anything else here: nothing to set.
inline bool fnKeyDoesNothing() { return true; }
inline bool fnOpensEmoji() { return false; }
inline bool setFnKeyDoesNothing() { return true; }

// Switches the accessibility bus on ("trust" here needs no prompt); false when refused.
bool requestAccessibility();

// What the accessibility card says while the bus is off: that Allow switches it on, and,
// once the bus refused, how to switch it on on this desktop (by XDG_CURRENT_DESKTOP's
// names, a desktop of none of them told the general way).
QString accessibilityAdvice(bool refused, const QString& currentDesktop);

} // namespace Permissions

// Live permission state, re-read on demand and by a 1-second poll. Main thread only;
// changed() after every refresh, onChange only when a watched permission really changed.
class PermissionsModel final : public QObject {
    Q_OBJECT
public:
    explicit PermissionsModel(Permissions::Readings readings = Permissions::Readings::desktop());

    Permissions::Status mic = Permissions::Status::notDetermined;
    bool ax = false;
    // Allow asked the bus to switch on and it stayed off.
    bool axRefused = false;
    bool input = false;
    bool fnOK = true;
    TriggerKey trigger = TriggerKey::fn;
    Permissions::Status speech = Permissions::Status::granted;
    // On Wayland, what the session was given: the key watch is then the desktop's binding or
    // sway's IPC, never an X server's, and always there to take the key.
    std::optional<platform::BackendChoice> wayland;
    // Opens the desktop's own dialog for the portal shortcut; false where it has none.
    std::function<bool()> configureShortcut;

    // Called once per refresh in which the microphone, accessibility, input or Fn reading
    // changed; the shell repairs the key watch with it.
    std::function<void()> onChange;

    void refresh();
    // (Re)starts the 1-second poll; it lives as long as the model.
    void startPolling();
    bool isPolling() const { return m_timer.isValid(); }

    // Accessibility and the microphone: what dictation cannot do without.
    bool allRequiredGranted() const { return ax && mic == Permissions::Status::granted; }

Q_SIGNALS:
    void changed();

private:
    void read();

    Permissions::Readings m_readings;
    MainTimer m_timer;
};

} // namespace tovik
