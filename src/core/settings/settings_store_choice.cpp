#include <QDir>
#include <QLockFile>
#include <QSet>

#include <memory>

#include "core/brand/brand.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"

namespace tovik::TovikSettings {

namespace {

// Our executable is the application itself, so its bundle identifier is the
// application's and the third rule below always applies; the fourth stays for builds
// that run under another identifier.
QString mainBundleIdentifier()
{
    return Brand::bundleID();
}

// A refused suite name is reported once per value, not on every settings access.
void reportRefusedSuite(const QString& name)
{
    static std::mutex mutex;
    static QSet<QString> reported;
    std::lock_guard lock(mutex);
    if (reported.contains(name))
        return;
    reported.insert(name);
    Log::error(
        QStringLiteral("TOVIK_DEFAULTS_SUITE \"%1\" is not a valid suite name; using the standard settings")
            .arg(name));
}

} // namespace

namespace detail {

std::recursive_mutex& scratchLock()
{
    static std::recursive_mutex lock;
    return lock;
}

namespace {
// Both guarded by scratchLock(): how deep the bodies of this process are nested, and the
// lock file the outermost one holds.
int scratchDepth = 0;
std::unique_ptr<QLockFile> scratchFile;
} // namespace

ScratchHold::ScratchHold()
{
    scratchLock().lock();
    if (scratchDepth++ > 0)
        return;
    const QString folder = DefaultsStore::folder();
    QDir().mkpath(folder);
    auto file = std::make_unique<QLockFile>(QDir(folder).filePath(scratchDomain() + QStringLiteral(".lock")));
    // A body may run for minutes (a render set); only a holder that has gone frees it early.
    file->setStaleLockTime(0);
    if (file->lock())
        scratchFile = std::move(file);
    else
        Log::error(QStringLiteral("Could not lock the scratch settings (error %1); going on without the lock")
                       .arg(int(file->error())));
}

ScratchHold::~ScratchHold()
{
    if (--scratchDepth == 0)
        scratchFile.reset();
    scratchLock().unlock();
}

const TaskLocal<Swapped>& swapped()
{
    static const TaskLocal<Swapped> local;
    return local;
}

DefaultsStore chooseDefaults(const std::optional<QString>& suiteVariable, const QString& bundleIdentifier)
{
    if (suiteVariable && !suiteVariable->isEmpty()) {
        if (auto suite = DefaultsStore::named(*suiteVariable))
            return *suite;
        reportRefusedSuite(*suiteVariable);
    }
    if (bundleIdentifier == Brand::bundleID())
        return DefaultsStore::standard();
    if (auto named = DefaultsStore::named(Brand::bundleID()))
        return *named;
    return DefaultsStore::standard();
}

} // namespace detail

QString scratchDomain()
{
    return Brand::bundleID() + QStringLiteral(".tests");
}

DefaultsStore defaults()
{
    if (auto swapped = detail::swapped().value())
        return swapped->defaults;
    std::optional<QString> suite;
    if (qEnvironmentVariableIsSet("TOVIK_DEFAULTS_SUITE"))
        suite = qEnvironmentVariable("TOVIK_DEFAULTS_SUITE");
    return detail::chooseDefaults(suite, mainBundleIdentifier());
}

} // namespace tovik::TovikSettings
