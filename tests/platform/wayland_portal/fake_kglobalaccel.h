#pragma once

#include "fake_portal.h"

#include <QList>
#include <QStringList>
#include <memory>

namespace tovik::testing {

// KDE's kglobalaccel as KWin serves it: actions registered by id, setShortcut answering the key
// it really gave the action (the one kept from an earlier run unless told otherwise, none where
// another action holds the key), components whose objects emit the pressed and released
// signals. On a thread of its own, like the fake portal.
class FakeKGlobalAccel {
public:
    struct Behaviour {
        QList<int> heldByOthers; // keys another program's shortcut holds
        QList<int> kept;         // the key kept for our action from an earlier run (the user's)
    };
    struct Call {
        QStringList actionId;
        QList<int> keys;
        uint flags;
        bool operator==(const Call&) const = default;
    };

    explicit FakeKGlobalAccel(const TestBus& bus);
    ~FakeKGlobalAccel();
    bool isUp() const;

    void setBehaviour(const Behaviour& behaviour);
    // Emits globalShortcutPressed (down) or globalShortcutReleased from the component's object.
    void press(const QString& component, const QString& action, bool down);

    QStringList registered() const; // the action ids' joined names, in the order registered
    QList<Call> setShortcutCalls() const;
    QStringList inactive() const;

    class Object;

private:
    std::unique_ptr<QThread> m_thread;
    Object* m_object = nullptr;
};

} // namespace tovik::testing
