#pragma once

#include "core/lock/handover_socket.h"
#include "core/lock/instance_lock.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <memory>
#include <unistd.h>

namespace tovik {

// One running copy per user. A second launch hands over to the running copy through the
// hand-over socket (show its window, open a URL) and quits: at once when the holder of the
// lock takes messages there, else after waiting briefly for the lock (up to 20 s when the
// holder is quitting, else 1 s).
class SingleInstance {
public:
    // The words of the hand-over socket.
    static QString showWindowMessage() { return QStringLiteral("com.kelm.tovik.show-window"); }
    static QString quitMessage() { return QStringLiteral("com.kelm.tovik.quit"); }
    static QString openURLMessage() { return QStringLiteral("com.kelm.tovik.open-url"); }
    // Followed by a space and the launch's switches as a JSON array of strings.
    static QString argumentsMessage() { return QStringLiteral("com.kelm.tovik.arguments"); }
    // Followed by a space and "down", "up" or "toggle": the trigger key as a desktop binding saw it.
    static QString triggerMessage() { return QStringLiteral("com.kelm.tovik.trigger"); }
    // Followed by a space, the uptime second the desktop started `tovik --trigger` at, a space
    // and the word: sent just before the trigger line of that word, which it stamps (a copy
    // that does not know it ignores it).
    static QString triggerAtMessage() { return QStringLiteral("com.kelm.tovik.trigger-at"); }

    struct Handlers {
        std::function<void()> showWindow;       // the running copy shows its main window
        std::function<void()> quit;             // a new copy is taking over
        std::function<void(const QString&)> openURL;
        std::function<void(const QStringList&)> arguments; // switches a later launch was given
        // `tovik --trigger <word>`, and when the key was pressed where the sender said so.
        std::function<void(const QString&, std::optional<double>)> trigger;
    };

    // The program's: "running.lock" in the support folder, the socket in the runtime folder.
    static SingleInstance& shared();
    SingleInstance(QString lockPath, QString socketPath, uid_t peer = ::getuid());

    // True: this copy holds the lock (or runs without one when the lock cannot be had) and
    // goes on; false: another copy runs and this one must quit. With showOther, the other
    // copy is asked to show its window; the URLs and the switches are handed to it either
    // way. Blocks.
    bool claim(bool showOther, const QStringList& urls = {}, const QStringList& arguments = {});
    // Before anything of the application starts: when a copy that is not quitting holds the
    // lock and takes messages on the socket, hands this launch to it as claim() would and
    // returns true. False when none does; the launch then goes on to claim().
    bool handOverToRunningCopy(bool showOther, const QStringList& urls = {}, const QStringList& arguments = {});
    // Starts taking messages from later copies; once, after a successful claim.
    void listen(Handlers handlers);
    // Asks the running copy to quit; `then` runs on the main thread once it is gone or
    // `within` seconds have passed.
    void quitOthers(double within, std::function<void()> then);
    // From the first moment of a quit: a later launch then waits for this copy to end
    // instead of handing its window to a copy that is going away.
    void markQuitting();

private:
    // Hands the launch's wishes to the running copy; `holder` as the lock file names it.
    void handOver(std::optional<int32_t> holder, bool showOther, const QStringList& urls, const QStringList& arguments);

    InstanceLock m_lock;
    QString m_socketPath;
    uid_t m_peer;
    std::unique_ptr<HandoverServer> m_server;
};

} // namespace tovik
