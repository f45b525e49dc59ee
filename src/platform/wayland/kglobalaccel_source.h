#pragma once

#include "platform/wayland/desktop_held_key_source.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <functional>

namespace tovik::platform {

// The trigger through KDE's own global shortcut service (kglobalaccel, which KWin hosts on
// Wayland), the one every KDE program registers with. It needs no application id, unlike the
// GlobalShortcuts portal, which binds nothing for a program it cannot name. One action is
// registered with the user's key as its default; the answer says which key the desktop really
// gave it (none where another shortcut holds the key), and the user's own choice in System
// Settings wins over ours. The component's pressed and released signals are the key's press
// and release, so the key can be held. The desktop owns the key: Escape is never taken.
class KGlobalAccelSource final : public QObject, public DesktopHeldKeySource {
    Q_OBJECT
public:
    // `triggerName` answers the stored trigger name ("fn", "rightOption") when the source starts.
    KGlobalAccelSource(QDBusConnection bus, std::function<QString()> triggerName);
    ~KGlobalAccelSource() override;

    bool start() override;
    void stop() override;
    // Another key chosen in Settings: set as the action's key, over what the desktop kept.
    void triggerChanged() override;

    bool isBound() const { return m_bound; }
    // The key the desktop bound ("Meta+Super_R"), once bound.
    QString triggerDescription() const { return m_description; }
    // onRefused: no key was bound (the desktop bound none, the call failed, or the trigger is
    // one kglobalaccel cannot tell apart).

    static const QString service;
    static const QString component;
    static const QString action;
    // The key combination kglobalaccel is given for a stored trigger name ("fn": Meta+Super_R);
    // 0 for one it cannot bind alone (the right Alt).
    static int keyOf(const QString& triggerName);

public Q_SLOTS: // public: the bus finds no other
    // globalShortcutPressed or globalShortcutReleased: (component, action, timestamp).
    void shortcutSignal(const QDBusMessage& message);

private:
    QStringList actionId() const;
    void bind(bool overrideKept);
    void bound(const QList<int>& keys);
    void listen(const QString& path);
    void refused(const QString& why);

    QDBusConnection m_bus;
    std::function<QString()> m_triggerName;
    QString m_componentPath;
    QString m_description;
    int m_bindGeneration = 0; // an answer to an older bind is ignored
    bool m_bound = false;
};

} // namespace tovik::platform
