#pragma once

#include "platform/keys/global_key_source.h"
#include "platform/keys/trigger_command.h"

#include <QString>
#include <functional>

namespace tovik::platform {

// What the key sources whose key the desktop holds (its shortcut service, its portal) share:
// they only listen, since the desktop owns the key and Escape is never taken; the trigger's
// press and release go out as key events of the trigger's key, once each; `tovik --trigger`
// moves it the same way; a refusal is told once.
class DesktopHeldKeySource : public GlobalKeySource {
public:
    bool isRunning() const override { return m_running; }
    bool isListenOnly() const override { return true; }
    void setEscapeGrabbed(bool) override {}
    bool isEscapeGrabbed() const override { return false; }
    void setOnEvent(std::function<void(const KeyEvent&)> onEvent) override { m_onEvent = std::move(onEvent); }

    // `pressedAt`: when the key was pressed (uptime seconds), where the command said; else now.
    void trigger(TriggerCommand command, std::optional<double> pressedAt = std::nullopt);

    // Called once when no key was bound, with why.
    std::function<void(const QString&)> onRefused;

protected:
    // The trigger went down or up (a repeat of the same is dropped).
    void triggerMoved(bool down, std::optional<double> at = std::nullopt);
    // Tells onRefused, the first time only.
    void tellRefused(const QString& why);

    bool m_running = false;
    quint32 m_triggerSym = 0; // the key the events carry

private:
    std::function<void(const KeyEvent&)> m_onEvent;
    bool m_down = false;
    bool m_refusedSaid = false;
};

} // namespace tovik::platform
