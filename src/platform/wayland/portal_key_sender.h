#pragma once

#include <QDBusConnection>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace tovik::platform {

// Sends the RemoteDesktop portal's key calls one at a time, in order, on a thread of its own:
// each goes once the portal answered the one before. The portal (xdg-desktop-portal 1.16)
// handles calls that come together on several threads at once and passes them on in any
// order: a release went ahead of its press and the key stayed down into the application's
// key repeat, a Shift let go before its key. Off the main thread, a busy event loop of ours
// delays no key's release either.
class PortalKeySender {
public:
    struct Step {
        bool keysym = false;
        quint32 value = 0;
        bool down = false;
        int pauseAfterMs = 0; // before the next step goes
    };

    explicit PortalKeySender(QDBusConnection bus);
    // Lets go of every key that went down, then ends; the rest of what is queued is dropped.
    ~PortalKeySender();

    void queue(const QString& session, const QList<Step>& steps);
    // Drops what has not gone yet (the session is gone).
    void clear();
    // Steps queued or one on its way.
    bool busy() const;

private:
    struct Queued {
        QString session;
        Step step;
    };
    void run();
    void send(const Queued& queued);

    QDBusConnection m_bus;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Queued> m_steps;
    std::set<std::pair<bool, quint32>> m_down; // keys pressed and not yet let go
    bool m_sending = false;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace tovik::platform
