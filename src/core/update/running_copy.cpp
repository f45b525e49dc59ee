#include "core/update/running_copy.h"

#include "core/brand/brand.h"
#include "core/update/bundle_layout.h"
#include "core/update/file_list.h"
#include "core/update/manifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovik::RunningCopy {

namespace {

struct Facts {
    QString executable;
    QString bundle;
    bool isBundle = false;
    int64_t build = 0;
};

const Facts& facts()
{
    static const Facts value = [] {
        Facts f;
        f.executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        const QDir bin = QFileInfo(f.executable).dir();
        const QString parent = QFileInfo(bin.absolutePath()).absolutePath();
        f.isBundle = bin.dirName() == QStringLiteral("bin") && parent.endsWith(QStringLiteral(".app"))
            && QFileInfo::exists(parent + QLatin1Char('/') + BundleLayout::fileList());
        f.bundle = f.isBundle ? parent : bin.absolutePath();
        f.build = AppUpdate::parseBuild(QString::fromUtf8(TOVIK_BUILD_NUMBER));
        if (f.isBundle) {
            QFile list(f.bundle + QLatin1Char('/') + BundleLayout::fileList());
            if (list.open(QIODevice::ReadOnly)) {
                if (const auto parsed = FileList::parse(list.readAll()))
                    f.build = AppUpdate::parseBuild(parsed->build);
            }
        }
        return f;
    }();
    return value;
}

} // namespace

QString executablePath() { return facts().executable; }
QString bundlePath() { return facts().bundle; }
bool isBundle() { return facts().isBundle; }
int64_t build() { return facts().build; }
QString bundleID() { return Brand::bundleID(); }

} // namespace tovik::RunningCopy
