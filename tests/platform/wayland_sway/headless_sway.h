#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "support/test_support.h"

namespace tovik::platform::testing {

// A headless sway for the test to talk to. sway refuses to run as root, so it runs as
// `nobody` in a folder of its own; the clients (this test and the programs it starts) keep a
// private runtime folder and reach the compositor by the absolute path of its socket.
class HeadlessSway {
public:
    // Empty when sway cannot be started here (not root, sway missing): the caller skips.
    static QString unavailableReason();
    HeadlessSway();
    ~HeadlessSway();

    bool isRunning() const { return !m_socket.isEmpty(); }
    QString waylandDisplay() const { return m_dir.path() + QStringLiteral("/sway/wayland-1"); }
    QString swaySocket() const { return m_socket; }
    QString log() const;
    // The environment a client program gets.
    QProcessEnvironment clientEnvironment() const;
    // Starts a program on the compositor; it is ended with the compositor.
    QProcess* start(const QString& program, const QStringList& arguments);
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QProcess m_sway;
    QString m_socket;
    std::vector<std::unique_ptr<QProcess>> m_clients;
};

// Runs the event loop (which serves our clipboard and reads the compositor's events) until
// `done` or `ms` milliseconds are up.
inline bool waitFor(const std::function<bool()>& done, int ms)
{
    return test::waitUntil(done, std::chrono::milliseconds(ms));
}

} // namespace tovik::platform::testing
