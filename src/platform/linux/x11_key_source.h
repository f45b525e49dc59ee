#pragma once

#include "platform/keys/global_key_source.h"
#include "platform/keys/posted_key_ledger.h"
#include "platform/keys/server_time.h"

#include <QHash>
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace tovik::platform {

class X11Display;

// Raw key events of every master keyboard (XInput 2.2), read on a connection of its
// own and timed by the server's own stamps. Events found in the posted-key ledger are reported as synthetic; they do not
// change the modifier state this source reports, which follows the user's keys.
class X11KeySource final : public QObject, public GlobalKeySource {
    Q_OBJECT
public:
    explicit X11KeySource(std::shared_ptr<PostedKeyLedger> ledger);
    ~X11KeySource() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return m_display != nullptr; }
    bool isListenOnly() const override { return m_listenOnly; }
    void setEscapeGrabbed(bool grabbed) override;
    bool isEscapeGrabbed() const override { return m_escapeGrabbed; }
    void setOnEvent(std::function<void(const KeyEvent&)> onEvent) override { m_onEvent = std::move(onEvent); }
    void readPending() override { readEvents(); }

private:
    void readEvents();
    void dropGrabbedEvents();
    void handleRaw(bool press, quint32 keyCode, quint32 serverTime);
    bool grab(quint32 keySym, unsigned int modifiers, bool on);

    std::shared_ptr<PostedKeyLedger> m_ledger;
    std::shared_ptr<X11Display> m_display;
    // The grabs live on a connection of their own: the server holds back raw events
    // from the client that owns an active grab.
    std::shared_ptr<X11Display> m_grabDisplay;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QSocketNotifier> m_grabNotifier;
    std::function<void(const KeyEvent&)> m_onEvent;
    int m_xiOpcode = 0;
    bool m_listenOnly = false;
    bool m_escapeGrabbed = false;
    // Keys the user holds, with the modifier bits each stands for.
    QHash<quint32, KeyModifiers> m_down;
    ServerTime m_serverTime;
};

} // namespace tovik::platform
