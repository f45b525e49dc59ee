#pragma once

#include "platform/keys/global_key_source.h"

namespace tovik::platform {

// A key source driven by the test: send() delivers an event as if the server sent it.
class FakeKeySource final : public GlobalKeySource {
public:
    bool start() override;
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    bool isListenOnly() const override { return m_listenOnly; }
    void setEscapeGrabbed(bool grabbed) override { m_escapeGrabbed = grabbed; }
    bool isEscapeGrabbed() const override { return m_escapeGrabbed; }
    void setOnEvent(std::function<void(const KeyEvent&)> onEvent) override { m_onEvent = std::move(onEvent); }

    void send(const KeyEvent& event);
    // Makes start() fail (no event stream) or succeed listen-only.
    void setStartable(bool startable) { m_startable = startable; }
    void setListenOnly(bool listenOnly) { m_listenOnly = listenOnly; }
    int startCount() const { return m_starts; }

private:
    std::function<void(const KeyEvent&)> m_onEvent;
    bool m_running = false;
    bool m_startable = true;
    bool m_listenOnly = false;
    bool m_escapeGrabbed = false;
    int m_starts = 0;
};

} // namespace tovik::platform
