#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tovik::platform {

// Notices through the desktop's notification server (org.freedesktop.Notifications): a banner
// the shell draws itself, which never takes the keyboard from the window in front. Each notice
// replaces the one before, as the card does. Nothing waits on the server; without one the
// notice is only logged. A notice asked for while the server has not yet given the last one's
// id goes out once it has, so that it replaces it and never stands beside it. Main thread only.
class DesktopNotifications final : public QObject {
    Q_OBJECT
public:
    // `connectionName` names a bus connection already made (a test's); empty: the session bus.
    // The server's capabilities are asked for at once.
    explicit DesktopNotifications(QString connectionName = {});

    // How long a notice matters: `lasting` ones may stay in the desktop's message tray;
    // `transient` ones (a dictation's state) are gone once off screen where the server keeps
    // notifications ("persistence"): the "transient" hint tells it so.
    enum class Kind { lasting, transient };
    // Stays `seconds`, or until the user closes it where `seconds` is 0.
    void notify(const QString& title, const QString& detail, double seconds, Kind kind = Kind::lasting);
    // Takes the notice on screen away (a state that no longer holds); nothing when none shows.
    void close();
    // The id of the notice on screen, 0 before the server answered.
    uint lastId() const { return m_lastId; }

private:
    struct Notice {
        QString title, detail;
        double seconds = 0;
        Kind kind = Kind::lasting;
    };
    void send(const Notice& notice);
    void answered();

    QString m_connectionName;
    // Whether the server keeps notifications once shown; none until it answered (the hint
    // goes out meanwhile: a server that does not know it ignores it).
    std::optional<bool> m_persists;
    uint m_lastId = 0;
    bool m_waiting = false; // a Notify is out and its id not yet known
    std::optional<Notice> m_next; // the notice asked for meanwhile; the latest wins
    bool m_closeNext = false; // a close asked for meanwhile
};

} // namespace tovik::platform
