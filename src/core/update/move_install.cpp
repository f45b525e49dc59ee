#include "core/update/move_install.h"

#include "core/error.h"
#include "core/update/bundle_layout.h"
#include "core/update/file_list.h"
#include "core/update/manifest.h"
#include "core/update/swap.h"
#include "core/update/update_files.h"
#include "core/update/verification.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovik::MoveInstall {

namespace {

int64_t buildOf(const QString& bundle)
{
    QFile list(bundle + QLatin1Char('/') + BundleLayout::fileList());
    if (!list.open(QIODevice::ReadOnly))
        return 0;
    const auto parsed = FileList::parse(list.readAll());
    return parsed ? AppUpdate::parseBuild(parsed->build) : 0;
}

void trash(const QString& path)
{
    if (!QFile::moveToTrash(path))
        AppUpdate::remove(path);
}

} // namespace

bool needed(const QString& bundle, const QString& home)
{
    if (bundle.startsWith(home + QStringLiteral("/.local/opt/")) || bundle.startsWith(QStringLiteral("/opt/")))
        return false;
    return bundle.contains(QStringLiteral("/Downloads/")) || bundle.contains(QStringLiteral("/Desktop/"));
}

Outcome install(const QString& source, const QString& destination, const QString& bundleID, const AppUpdate::Keys& keys)
{
    const auto check = [&](const QString& candidate) { AppUpdate::verifyCopy(candidate, bundleID, keys); };
    const bool present = QFileInfo::exists(destination);
    if (present && buildOf(destination) > buildOf(source))
        return Outcome::keptNewer;
    if (!QDir().mkpath(QFileInfo(destination).absolutePath()))
        throw Error(QStringLiteral("can't make ") + QFileInfo(destination).absolutePath());
    if (!present) {
        const QString staged = AppUpdate::sibling(destination, QStringLiteral("update"));
        AppUpdate::remove(staged);
        try {
            AppUpdate::copyTree(source, staged);
            check(staged);
        } catch (...) {
            AppUpdate::remove(staged);
            throw;
        }
        if (const int error = AppUpdate::SwapCalls::system().rename(staged, destination)) {
            AppUpdate::remove(staged);
            throw Error(AppUpdate::systemText(error));
        }
        return Outcome::installed;
    }
    const QString old = AppUpdate::swap(source, destination, true, check);
    trash(old);
    return Outcome::installed;
}

} // namespace tovik::MoveInstall
