#pragma once

// A panel's StatusNotifierWatcher (org.kde.StatusNotifierWatcher on the session bus) that
// a test runs in place of a desktop's panel: it takes the items that register and says a
// host is there, so that programs show their tray items over D-Bus.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <mutex>

namespace tovik::desktop {

class StatusWatcherObject final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList registeredStatusNotifierItems() const;
    bool isStatusNotifierHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    // The service is a bus name, or an object path on the caller's own connection.
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    friend class FakeStatusWatcher;
    mutable std::mutex m_mutex;
    QStringList m_items; // "<bus name><object path>" as the protocol writes them
};

// The watcher on a bus connection and a thread of its own, so that the program under test
// may call it with blocking calls from its main thread.
class FakeStatusWatcher {
public:
    FakeStatusWatcher();
    ~FakeStatusWatcher();
    // False when the name could not be had (another watcher runs on this bus).
    bool isRunning() const { return m_running; }
    // The items registered so far: bus name and object path of each.
    QStringList items() const { return m_object->registeredStatusNotifierItems(); }

private:
    QThread m_thread;
    StatusWatcherObject* m_object;
    QDBusConnection m_connection;
    bool m_running = false;
};

} // namespace tovik::desktop
