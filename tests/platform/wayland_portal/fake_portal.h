#pragma once

#include <QDBusConnection>
#include <QList>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <memory>

namespace tovik::testing {

// A bus of the test's own (a dbus-daemon started for it), so no desktop portal of the machine
// can answer in the fake's place.
class TestBus {
public:
    TestBus();
    ~TestBus();
    bool isUp() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // A new client connection (its own unique name, as a program has).
    QDBusConnection connect(const QString& name) const;

private:
    QProcess m_daemon;
    QString m_address;
};

// The desktop portal's GlobalShortcuts and RemoteDesktop interfaces as a desktop serves them:
// Request objects whose Response signal carries the outcome, Session objects that can be
// closed, Activated and Deactivated signals, and RemoteDesktop's single-use restore tokens.
// It runs on a thread of its own, so a blocking call of the code under test is answered.
class FakePortal {
public:
    struct Key {
        QString kind; // "keycode" or "keysym"
        int value;
        bool down;
        bool operator==(const Key&) const = default;
    };
    struct Shortcut {
        QString id;
        QString description;
        QString preferredTrigger;
    };

    // What the fake offers and answers, set before the code under test asks.
    struct Behaviour {
        bool globalShortcuts = true;
        uint globalShortcutsVersion = 2;
        bool remoteDesktop = true;
        uint bindResponse = 0;  // the BindShortcuts Response code
        bool bindsNothing = false; // BindShortcuts granted with no shortcut bound (KDE's without an app id)
        uint startResponse = 0; // the RemoteDesktop Start Response code (when a dialog is shown)
        uint restoreResponse = 0; // the Start Response code when a kept token skips the dialog
        int keyAnswerMs = 0;      // each key call answered this much later, as by a busy portal
    };

    explicit FakePortal(const TestBus& bus);
    ~FakePortal();
    bool isUp() const;

    void setBehaviour(const Behaviour& behaviour);
    // Emits Activated (down) or Deactivated for the shortcut on the last GlobalShortcuts session.
    void press(const QString& id, bool down);
    // Closes the last RemoteDesktop session from the desktop's side (the user revoked it).
    void closeRemoteDesktop();

    // Read back.
    int bindCalls() const;
    int configureCalls() const;
    QList<Shortcut> bound() const;
    int consentDialogs() const;
    QStringList restoreTokensSeen() const; // as given to SelectDevices, in order ("" for none)
    QString lastIssuedToken() const;
    QVariantMap lastSelectDevices() const;
    QList<Key> keys() const;
    void clearKeys();
    // The most key calls that were waiting for their answer at once, the one arriving counted:
    // the real portal handles calls that come together in any order.
    int mostKeyCallsAtOnce() const;

    class Object;

private:
    std::unique_ptr<QThread> m_thread;
    Object* m_object = nullptr;
};

} // namespace tovik::testing
