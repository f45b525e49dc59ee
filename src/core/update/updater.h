#pragma once

#include "core/error_text.h"
#include "core/concurrency/main_task.h"
#include "core/update/installation.h"
#include "core/update/manifest.h"
#include "core/update/test_overrides.h"
#include "core/update/update_keys.h"
#include "core/update/verification.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// The one self-update driver: finds a newer release, downloads and verifies it into a
// private staging folder, keeps it until it goes in on restart or quit, and falls back to
// offering the release download with a reason whenever this copy cannot update itself. A
// release that fails a check (no checksum, a download, checksum, signature, identity or
// build failure) is refused: logged, and the updater goes back to idle, never offering it.
// Main thread only; the file work runs on worker threads.
class Updater final : public QObject {
    Q_OBJECT

public:
    struct State {
        enum class Kind { idle, downloading, ready, manual, installing };
        Kind kind = Kind::idle;
        int64_t build = 0; // downloading, ready, manual
        QString reason;    // manual

        static State idle() { return {}; }
        static State downloading(int64_t build) { return {Kind::downloading, build, {}}; }
        static State ready(int64_t build) { return {Kind::ready, build, {}}; }
        static State manual(int64_t build, QString reason) { return {Kind::manual, build, std::move(reason)}; }
        static State installing() { return {Kind::installing, 0, {}}; }

        // "idle", "ready(build: 42)", "manual(build: 42, reason: \"…\")".
        QString text() const;
        bool operator==(const State&) const = default;
    };

    struct Staged {
        int64_t build = 0;
        QString app;    // the verified folder inside the staging folder
        QString folder; // the staging folder, removed as a whole
    };

    // What the updater reads of the world; the running program's by default.
    struct Environment {
        QString bundle;       // the installed folder to replace
        bool installed = true; // false in a build folder, which is never replaced
        QString bundleID;
        int64_t currentBuild = 0;
        AppUpdate::Keys keys;
        QProcessEnvironment variables;
        QString cacheRoot;    // the user's cache folder for the program
        QUrl manifestURL;
        QUrl downloadURL;
        std::function<void(const QUrl&)> openURL; // the user's browser
        std::function<void()> terminate;          // asks the application to quit
        std::function<bool(const QString& program, const QStringList& arguments)> startProcess;

        static Environment running();
    };

    static Updater& shared();
    explicit Updater(Environment environment);
    ~Updater() override;

    State state() const { return m_state; }
    // For the offscreen renders, which show the notice of a state.
    void setState(State state);
    const std::optional<Staged>& staged() const { return m_staged; }
    const AppUpdate::TestOverrides& overrides() const { return m_overrides; }
    const Environment& environment() const { return m_env; }
    bool isQuitting() const { return m_quitting; }

    // Hooks of the application shell: the restart the update notice asks for, and whether
    // the user is in the middle of something (a relaunch then waits).
    std::function<void()> onRestartRequested;
    std::function<bool()> isBusy = [] { return false; };

    // Looks for a newer release and stages it, or falls back. Returns at once; `done` runs on
    // the main thread when the check is over (at once when one is already under way).
    void check(std::function<void()> done = {});
    // The release key's verdict on the running copy; also reads the test overrides.
    void resolveRunningCopy(std::function<void(AppUpdate::Notarization)> done);
    // Opens the latest release's archive in the browser; a test run only logs.
    void openDownloadPage();

    // Installs the staged build and then starts `arguments` once this process has ended;
    // an install that can't replace this copy opens the download page (a refused build
    // never does). Nothing when no build is ready.
    void installAndRelaunch(QStringList arguments);
    // The quit path: false when there is nothing to install (quit now); true when an
    // install runs, and `then` runs once on the main thread when the quit may go ahead.
    bool installBeforeQuit(double limit, std::function<void()> then);
    // Seconds the quit waits for an install: the test override or 10.
    double quitLimit() const;
    // The program with "--after-update" (and "--show-window").
    QStringList relaunchCommand(bool showWindow) const;
    // The staging folder of the updates ("<cache>/Updates").
    QString cacheDir() const;

    // The waiting script of the relaunch: waits for the process named by $0, then runs "$@"
    // as it is, with no shell reading of the paths.
    static QString relaunchScript();

Q_SIGNALS:
    void changed();

private:
    MainTask runCheck(std::function<void()> done);
    MainTask runResolve(std::function<void(AppUpdate::Notarization)> done);
    Task<AppUpdate::Notarization> resolvedRunningCopy();
    Task<void> prepared(const AppUpdate::Manifest& manifest);
    MainTask prepare(AppUpdate::Manifest manifest, std::function<void(std::exception_ptr)> done);
    std::shared_ptr<AppUpdate::Installation> beginInstall();
    void relaunch(QStringList arguments);
    void fallBack(int64_t build, const QString& reason);
    void refuse(int64_t build, const QString& reason);
    // fallBack for a failure that says this copy can't update itself, else refuse.
    void failed(int64_t build, std::exception_ptr error);
    void discardStaged();
    void publish(State state);
    static void removeInBackground(const QString& path);

    Environment m_env;
    State m_state;
    std::optional<Staged> m_staged;
    bool m_checking = false;
    std::optional<AppUpdate::Notarization> m_runningCopy;
    AppUpdate::TestOverrides m_overrides;
    std::shared_ptr<AppUpdate::Installation> m_installation;
    bool m_quitting = false;
    Life m_life;
};

} // namespace tovik
