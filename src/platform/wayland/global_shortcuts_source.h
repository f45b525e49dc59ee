#pragma once

#include "platform/wayland/desktop_held_key_source.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>
#include <functional>

namespace tovik::platform {

// The trigger through the desktop's GlobalShortcuts portal (KDE Plasma, GNOME 48+, Hyprland's
// portal): one shortcut, registered once with the user's key as its preferred trigger; the
// desktop owns the key from then on, and its own dialog changes it. Activated is the press,
// Deactivated the release. The portal binds for good, so Escape is never taken: the source only
// listens. `tovik --trigger` keeps working beside it.
class GlobalShortcutsSource final : public QObject, public DesktopHeldKeySource {
    Q_OBJECT
public:
    // `triggerName` answers the stored trigger name ("fn", "rightOption") when the source starts.
    GlobalShortcutsSource(QDBusConnection bus, std::function<QString()> triggerName);
    ~GlobalShortcutsSource() override;

    bool start() override;
    void stop() override;
    // Another key chosen in Settings: offered to the portal as the new preferred trigger.
    void triggerChanged() override;

    // Opens the portal's own dialog to change the key; false where the portal has none.
    bool configure();
    // True once the portal holds our shortcut for this session.
    bool isBound() const { return m_bound; }
    // What the desktop says the key is ("Right Super"), once bound.
    QString triggerDescription() const { return m_description; }
    // onRefused: the portal refused (the user said no, or the call failed).

    // The shortcut's id, and the trigger the portal is asked for ("Super_R"), by stored name.
    static const QString shortcutId;
    static QString preferredTrigger(const QString& triggerName);

public Q_SLOTS: // public: the bus finds no other
    // Activated or Deactivated: (session, shortcut id, timestamp, options).
    void shortcutSignal(const QDBusMessage& message);

private:
    void createSession(bool rebind);
    void listThenBind();
    void bindShortcut();
    void refused(const QString& why);
    void logBound() const;
    void closeSession();

    QDBusConnection m_bus;
    std::function<QString()> m_triggerName;
    QString m_session;
    QString m_description;
    uint m_version = 0;
    bool m_bound = false;
};

} // namespace tovik::platform
