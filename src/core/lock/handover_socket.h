#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <sys/types.h>

class QSocketNotifier;

namespace tovik {

// The local socket through which copies of the program speak to the running one: one line
// per connection. It lives in a folder of the user's runtime folder that only the user may
// enter (0700, and it must be the user's own), and both ends check the other's user id.
class HandoverServer final : public QObject {
    Q_OBJECT

public:
    // Listens at `path`; a stale socket left there is replaced. `allowed` is the user whose
    // messages count (this user unless a test says otherwise).
    HandoverServer(QString path, std::function<void(const QString& line)> onMessage, uid_t allowed);
    ~HandoverServer() override;

    bool isListening() const { return m_fd >= 0; }
    // Why it does not listen.
    const QString& error() const { return m_error; }

private:
    void accept();

    QString m_path;
    std::function<void(const QString&)> m_onMessage;
    uid_t m_allowed;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QString m_error;
};

namespace Handover {

// The socket's folder (runtime folder + "/Tovik"), made private when missing. Returns an
// empty text when it is not a private folder of this user (it is then not used).
QString folder();
QString socketPath();

// Sends one line to the copy listening at `path`; false when none listens there or it is
// not run by this user.
bool send(const QString& path, const QString& line);
// Whether a copy run by this user listens at `path` (nothing is sent).
bool listening(const QString& path);

} // namespace Handover

} // namespace tovik
