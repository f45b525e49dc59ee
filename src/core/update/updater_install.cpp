// The install half of the updater: the staged build goes in on restart or on quit.
#include "core/update/updater.h"

#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"
#include "core/log/log.h"
#include "core/update/bundle_layout.h"
#include "core/update/file_list.h"
#include "core/update/manifest.h"
#include "core/update/swap.h"
#include "core/update/update_failure.h"
#include "core/update/update_files.h"

#include <QFile>

#include <cmath>
#include <unistd.h>

namespace tovik {

using AppUpdate::Failure;
using AppUpdate::Installation;

namespace {

// The build of the folder on disk now, which may already be newer than the running one.
int64_t installedBuild(const QString& bundle)
{
    QFile list(bundle + QLatin1Char('/') + BundleLayout::fileList());
    if (!list.open(QIODevice::ReadOnly))
        return 0;
    const auto parsed = FileList::parse(list.readAll());
    return parsed ? AppUpdate::parseBuild(parsed->build) : 0;
}

struct SwapJob {
    Updater::Staged staged;
    QString bundle;
    QString bundleID;
    int64_t currentBuild = 0;
    AppUpdate::Keys keys;
    bool requireNotarized = true;
};

void swapIn(const SwapJob& job, Installation& run)
{
    if (const auto reason = AppUpdate::replaceBlocker(job.bundle))
        throw Failure::cantReplace(*reason);
    const int64_t floor = std::max(job.currentBuild, installedBuild(job.bundle));
    const QString old = AppUpdate::swap(job.staged.app, job.bundle, [&](const QString& candidate) {
        AppUpdate::verify(candidate, job.bundleID, job.staged.build, floor, job.keys, job.requireNotarized);
        if (!run.mayStartSwap())
            throw Failure::cantReplace(QStringLiteral("Tovik quit before it went in"));
    });
    AppUpdate::remove(old);
    AppUpdate::remove(job.staged.folder);
}

QString wholeSeconds(double seconds)
{
    return std::isfinite(seconds) ? QString::number(int64_t(seconds)) : QStringLiteral("?");
}

} // namespace

QString Updater::relaunchScript()
{
    return QStringLiteral("while /bin/kill -0 \"$0\" 2>/dev/null; do /bin/sleep 0.1; done; exec \"$@\"");
}

QStringList Updater::relaunchCommand(bool showWindow) const
{
    QStringList command{m_env.bundle + QLatin1Char('/') + BundleLayout::executable(), QStringLiteral("--after-update")};
    if (showWindow)
        command.append(QStringLiteral("--show-window"));
    return command;
}

double Updater::quitLimit() const
{
    // A limit that is not a finite, non-negative number would never end the wait.
    const double limit = m_overrides.quitLimit.value_or(10);
    return std::isfinite(limit) && limit >= 0 ? limit : 10;
}

std::shared_ptr<Installation> Updater::beginInstall()
{
    if (m_state.kind != State::Kind::ready || !m_staged)
        return nullptr;
    publish(State::installing());
    const SwapJob job{*m_staged, m_env.bundle, m_env.bundleID, m_env.currentBuild, m_env.keys, !m_overrides.allowUnnotarized};
    m_installation = Installation::start([job](Installation& run) { swapIn(job, run); });
    const LifeToken life = m_life;
    m_installation->whenDone([this, life, build = job.staged.build, bundle = job.bundle](Installation::Outcome outcome) {
        if (life.expired())
            return;
        m_installation.reset();
        if (!outcome) {
            m_staged.reset();
            Log::info(QStringLiteral("Installed build %1 at %2").arg(build).arg(bundle));
        } else {
            failed(build, outcome);
        }
    });
    return m_installation;
}

void Updater::installAndRelaunch(QStringList arguments)
{
    const auto run = beginInstall();
    if (!run)
        return;
    const LifeToken life = m_life;
    run->whenDone([this, life, arguments](Installation::Outcome outcome) {
        if (life.expired() || m_quitting)
            return;
        if (!outcome)
            relaunch(arguments);
        else if (AppUpdate::cantUpdateItself(outcome))
            openDownloadPage();
    });
}

void Updater::relaunch(QStringList arguments)
{
    if (m_quitting)
        return;
    if (isBusy && isBusy()) {
        const LifeToken life = m_life;
        Clock::current().after(1.0, [this, life, arguments] {
            MainThread::post([this, life, arguments] {
                if (!life.expired())
                    relaunch(arguments);
            });
        });
        return;
    }
    QStringList shellArguments{QStringLiteral("-c"), relaunchScript(), QString::number(::getpid())};
    shellArguments.append(arguments);
    if (!m_env.startProcess || !m_env.startProcess(QStringLiteral("/bin/sh"), shellArguments))
        Log::error(QStringLiteral("Couldn't schedule the relaunch: the waiting process didn't start"));
    if (m_env.terminate)
        m_env.terminate();
}

bool Updater::installBeforeQuit(double limit, std::function<void()> then)
{
    auto run = m_installation ? m_installation : beginInstall();
    if (!run)
        return false;
    m_quitting = true;
    if (!std::isfinite(limit) || limit < 0)
        limit = 10;
    constexpr double grace = 5.0;
    run->waitForQuit(limit, grace, [run, limit, then = std::move(then)](Installation::QuitWait outcome) {
        if (outcome == Installation::QuitWait::abandoned)
            Log::error(QStringLiteral("Install on quit took over %1 s; quitting without it").arg(wholeSeconds(limit)));
        else if (outcome == Installation::QuitWait::cutShort)
            Log::error(QStringLiteral("Install on quit was still swapping after %1 s; quitting anyway").arg(wholeSeconds(limit + grace)));
        // An abandoned run still verifies until it reaches the swap it may no longer start:
        // the process waits for that end, or its exit tears the crypto library down under it.
        // A swap cut short is left to the system, as the quit promised.
        if (outcome != Installation::QuitWait::cutShort)
            run->join();
        then();
    });
    return true;
}

} // namespace tovik
