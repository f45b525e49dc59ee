#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>

// Lets GoogleTest show QString values in failure messages (found by argument lookup).
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tovik::test {

// Points HOME and the XDG folders at a fresh temporary folder, so that no test
// reads or writes the user's own settings, history, keys or log.
void isolateUserFolders();

// The temporary home folder made by isolateUserFolders().
QString testHome();

// Sets an environment variable for the life of the guard and puts back the old value.
class EnvGuard {
public:
    EnvGuard(const char* name, std::optional<QByteArray> value);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    QByteArray m_name;
    std::optional<QByteArray> m_old;
};

// Runs the Qt event loop until the predicate holds or the real-time limit passes.
// For waiting on real sockets and threads only; time-outs under test use the virtual clock.
bool waitUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace tovik::test
