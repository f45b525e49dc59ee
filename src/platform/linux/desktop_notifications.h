#pragma once

#include <QObject>
#include <QString>

namespace tovik::platform {

// Notices through the desktop's notification server (org.freedesktop.Notifications): a banner
// the shell draws itself, which never takes the keyboard from the window in front. Each notice
// replaces the one before, as the card does. Nothing waits on the server; without one the
// notice is only logged. Main thread only.
class DesktopNotifications final : public QObject {
    Q_OBJECT
public:
    // `connectionName` names a bus connection already made (a test's); empty: the session bus.
    explicit DesktopNotifications(QString connectionName = {});

    // Stays `seconds`, or until the user closes it where `seconds` is 0.
    void notify(const QString& title, const QString& detail, double seconds);
    // The id of the notice on screen, 0 before the server answered.
    uint lastId() const { return m_lastId; }

private:
    QString m_connectionName;
    uint m_lastId = 0;
};

} // namespace tovik::platform
