#include "core/update/updater.h"

#include "core/brand/brand.h"
#include "core/brand/user_folders.h"
#include "core/concurrency/main_thread.h"
#include "core/log/log.h"
#include "core/update/checksum.h"
#include "core/update/download.h"
#include "core/update/release.h"
#include "core/update/running_copy.h"
#include "core/update/signed_archive.h"
#include "core/update/swap.h"
#include "core/update/update_failure.h"
#include "core/update/update_files.h"
#include "core/update/zip_extractor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace tovik {

using AppUpdate::Failure;
using AppUpdate::Notarization;

QString Updater::State::text() const
{
    switch (kind) {
    case Kind::idle:
        return QStringLiteral("idle");
    case Kind::installing:
        return QStringLiteral("installing");
    case Kind::downloading:
        return QStringLiteral("downloading(build: %1)").arg(build);
    case Kind::ready:
        return QStringLiteral("ready(build: %1)").arg(build);
    case Kind::manual:
        return QStringLiteral("manual(build: %1, reason: \"%2\")").arg(build).arg(reason);
    }
    return {};
}

Updater::Environment Updater::Environment::running()
{
    Environment e;
    e.bundle = RunningCopy::bundlePath();
    e.installed = RunningCopy::isBundle();
    e.bundleID = RunningCopy::bundleID();
    e.currentBuild = RunningCopy::build();
    e.keys = AppUpdate::Keys::builtIn();
    e.variables = QProcessEnvironment::systemEnvironment();
    e.cacheRoot = UserFolders::cacheHome() + QLatin1Char('/') + Brand::name();
    e.manifestURL = Release::manifestURL();
    e.downloadURL = Release::downloadURL();
    e.openURL = [](const QUrl& url) { QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()}); };
    e.terminate = [] { QCoreApplication::quit(); };
    e.startProcess = [](const QString& program, const QStringList& arguments) { return QProcess::startDetached(program, arguments); };
    return e;
}

Updater& Updater::shared()
{
    static Updater* updater = new Updater(Environment::running()); // lives as long as the process
    return *updater;
}

Updater::Updater(Environment environment)
    : m_env(std::move(environment))
{
}

Updater::~Updater() = default;

void Updater::publish(State state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void Updater::setState(State state)
{
    MainThread::assertCurrent("Updater::setState");
    publish(std::move(state));
}

QString Updater::cacheDir() const
{
    return (m_overrides.cache ? *m_overrides.cache : m_env.cacheRoot) + QStringLiteral("/Updates");
}

void Updater::check(std::function<void()> done)
{
    MainThread::assertCurrent("Updater::check");
    if (m_checking || m_state.kind == State::Kind::downloading || m_state.kind == State::Kind::installing) {
        if (done)
            done();
        return;
    }
    runCheck(std::move(done));
}

MainTask Updater::runCheck(std::function<void()> done)
{
    m_checking = true;
    const LifeToken life = m_life;
    struct Finish {
        Updater* self;
        LifeToken life;
        std::function<void()> done;
        ~Finish()
        {
            if (life.expired())
                return;
            self->m_checking = false;
            if (done)
                done();
        }
    };
    // Runs at every way out, unless the updater itself is gone (the frame is dropped then).
    const Finish finish{this, life, std::move(done)};

    if (!m_staged) {
        auto leftovers = onMain(Task<void>::run([bundle = m_env.bundle] { AppUpdate::removeLeftovers(bundle); }), life);
        co_await leftovers;
    }
    auto resolving = onMain(resolvedRunningCopy(), life);
    const Notarization verdict = co_await resolving;
    const QUrl manifestURL = m_overrides.manifest ? *m_overrides.manifest : m_env.manifestURL;
    std::optional<AppUpdate::Manifest> manifest;
    {
        auto fetching = onMain(Release::newer(manifestURL, m_env.currentBuild), life);
        manifest = co_await fetching;
    }
    if (!manifest)
        co_return;
    if (m_state.kind == State::Kind::installing || m_state == State::ready(manifest->build))
        co_return;
    const QString cannot = QStringLiteral("Tovik can't update itself: ");
    // A program started from its build folder would swap that folder for the update.
    if (!m_env.installed) {
        fallBack(manifest->build, cannot + QStringLiteral("it isn't running from an installed Tovik.app folder"));
        co_return;
    }
    if (const auto reason = AppUpdate::selfUpdateBlocker(verdict, m_overrides, m_env.bundle)) {
        fallBack(manifest->build, cannot + *reason);
        co_return;
    }
    if (const auto reason = AppUpdate::replaceBlocker(m_env.bundle)) {
        fallBack(manifest->build, cannot + *reason);
        co_return;
    }
    if (!manifest->sha256) {
        refuse(manifest->build, QStringLiteral("The release has no checksum"));
        co_return;
    }
    publish(State::downloading(manifest->build));
    try {
        auto preparing = onMain(prepared(*manifest), life);
        co_await preparing;
    } catch (...) {
        failed(manifest->build, std::current_exception());
        co_return;
    }
    publish(State::ready(manifest->build));
    Log::info(QStringLiteral("Update to build %1 downloaded and verified").arg(manifest->build));
}

void Updater::resolveRunningCopy(std::function<void(Notarization)> done)
{
    runResolve(std::move(done));
}

// The check's frame holds only the task, never the continuation: a frame holding the
// continuation it waits on would keep itself alive when the work behind it is dropped
// unfinished (the updater gone, or the program quitting).
Task<Notarization> Updater::resolvedRunningCopy()
{
    const Continuation<Notarization> resolved;
    runResolve([resolved](Notarization v) { resolved.resume(v); });
    return resolved.task();
}

Task<void> Updater::prepared(const AppUpdate::Manifest& manifest)
{
    const Continuation<void> done;
    prepare(manifest, [done](std::exception_ptr error) {
        if (error)
            done.resumeThrowing(error);
        else
            done.resume();
    });
    return done.task();
}

MainTask Updater::runResolve(std::function<void(Notarization)> done)
{
    if (m_runningCopy) {
        done(*m_runningCopy);
        co_return;
    }
    const LifeToken life = m_life;
    auto asking = onMain(Task<Notarization>::run([bundle = m_env.bundle, keys = m_env.keys] {
                             return AppUpdate::notarization(bundle, keys);
                         }),
                         life);
    const Notarization verdict = co_await asking;
    if (verdict.kind != Notarization::Kind::unknown)
        m_runningCopy = verdict;
    m_overrides = AppUpdate::TestOverrides(m_env.variables, verdict, m_env.keys);
    done(verdict);
}

namespace {

// Staging folders are "<build>-XXXXXX"; nothing else in the cache is the updater's to sweep.
bool isStagingFolder(const QFileInfo& entry)
{
    static const QRegularExpression name(QStringLiteral("^[0-9]+-[A-Za-z0-9]{6}$"));
    return name.match(entry.fileName()).hasMatch() && entry.isDir() && !entry.isSymLink() && entry.ownerId() == ::getuid();
}

QString makeStagingFolder(const QString& cache, int64_t build, const QString& old)
{
    if (!old.isEmpty())
        AppUpdate::remove(old);
    if (!UserFolders::makePrivateFolder(cache))
        throw Error(QStringLiteral("can't make the folder ") + cache);
    const QDateTime cutOff = QDateTime::currentDateTimeUtc().addSecs(-86'400);
    const QFileInfoList entries = QDir(cache).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QDateTime modified = entry.lastModified();
        if (isStagingFolder(entry) && (!modified.isValid() || modified < cutOff))
            AppUpdate::remove(entry.filePath());
    }
    return AppUpdate::makePrivateFolder(cache, QString::number(build) + QLatin1Char('-'));
}

} // namespace

MainTask Updater::prepare(AppUpdate::Manifest manifest, std::function<void(std::exception_ptr)> done)
{
    const LifeToken life = m_life;
    const QString old = m_staged ? m_staged->folder : QString();
    m_staged.reset();
    QString folder;
    try {
        auto making = onMain(Task<QString>::run([cache = cacheDir(), build = manifest.build, old] {
                                 return makeStagingFolder(cache, build, old);
                             }),
                             life);
        folder = co_await making;
    } catch (...) {
        done(std::current_exception());
        co_return;
    }
    const QString archive = folder + QStringLiteral("/Tovik-") + QString::number(manifest.build) + QStringLiteral(".zip");
    std::exception_ptr failure;
    try {
        auto downloading = onMain(AppUpdate::download(manifest.zipURL, archive), life);
        co_await downloading;
        const bool requireNotarized = !m_overrides.allowUnnotarized;
        auto checking = onMain(Task<QString>::run([archive, folder, manifest, env = m_env, requireNotarized] {
                                   const QString digest = AppUpdate::sha256(archive);
                                   if (!manifest.sha256 || digest != *manifest.sha256)
                                       throw Failure::checksum();
                                   // Nothing is written before what is signed holds, and no more than it gives.
                                   const int64_t size = AppUpdate::checkArchive(archive, env.bundleID, manifest.build,
                                                                                env.currentBuild, env.keys, requireNotarized);
                                   const QString app = AppUpdate::unzip(archive, folder + QStringLiteral("/unpacked"), size);
                                   AppUpdate::verify(app, env.bundleID, manifest.build, env.currentBuild, env.keys, requireNotarized);
                                   AppUpdate::remove(archive);
                                   return app;
                               }),
                               life);
        const QString app = co_await checking;
        m_staged = Staged{manifest.build, app, folder};
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        auto removing = onMain(Task<void>::run([folder] { AppUpdate::remove(folder); }), life);
        co_await removing;
    }
    done(failure);
}

void Updater::fallBack(int64_t build, const QString& reason)
{
    Log::error(QStringLiteral("Update to build %1: %2. Offering the download page.").arg(build).arg(reason));
    discardStaged();
    publish(State::manual(build, reason));
}

void Updater::refuse(int64_t build, const QString& reason)
{
    Log::error(QStringLiteral("Update to build %1 refused: %2").arg(build).arg(reason));
    discardStaged();
    publish(State::idle());
}

void Updater::failed(int64_t build, std::exception_ptr error)
{
    if (AppUpdate::cantUpdateItself(error))
        fallBack(build, errorText(error));
    else
        refuse(build, errorText(error));
}

void Updater::discardStaged()
{
    if (m_staged)
        removeInBackground(m_staged->folder);
    m_staged.reset();
}

void Updater::removeInBackground(const QString& path)
{
    Task<void>::run([path] { AppUpdate::remove(path); });
}

void Updater::openDownloadPage()
{
    if (m_overrides.manifest) {
        Log::info(QStringLiteral("Test run: not opening the download page"));
        return;
    }
    if (m_env.openURL)
        m_env.openURL(m_env.downloadURL);
}

} // namespace tovik
