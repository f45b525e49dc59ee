#include "core/update/signed_archive.h"

#include "core/update/bundle_layout.h"
#include "core/update/update_failure.h"
#include "core/update/verification.h"
#include "core/update/zip_extractor.h"

#include <QSet>

#include <algorithm>

namespace tovik::AppUpdate {

namespace {

// A signature file is one line of base64; a file list names each file in a line or so.
constexpr int64_t maxSignatureBytes = 4096;
constexpr int64_t maxListBytes = 16'000'000;

QString topApp(const QString& archive)
{
    QSet<QString> tops;
    for (const QString& name : zipEntryNames(archive)) {
        const QString top = name.section(QLatin1Char('/'), 0, 0);
        if (top.endsWith(QStringLiteral(".app")))
            tops.insert(top);
    }
    if (tops.size() != 1)
        throw Failure::notAnApp();
    return *tops.begin();
}

} // namespace

int64_t checkArchive(const QString& archive, const QString& bundleID, int64_t expectedBuild, int64_t currentBuild,
                     const Keys& keys, bool requireNotarized)
{
    const QString app = topApp(archive) + QLatin1Char('/');
    const auto list = readZipEntry(archive, app + BundleLayout::fileList(), maxListBytes);
    const auto signature = readZipEntry(archive, app + BundleLayout::signature(), maxSignatureBytes);
    const FileList files = signedList(list, signature, keys);
    checkInfo(files, bundleID, expectedBuild, currentBuild);
    const auto second = readZipEntry(archive, app + BundleLayout::releaseSignature(), maxSignatureBytes);
    if (requireNotarized) {
        const Notarization verdict = notarization(*list, second, keys);
        if (verdict.kind != Notarization::Kind::notarized)
            throw Failure::notNotarized(verdict.detail);
    }
    const auto content = files.contentSize();
    if (!content)
        return maxUnpackedBytes;
    return std::min<int64_t>(maxUnpackedBytes, *content) + list->size() + signature->size() + (second ? second->size() : 0);
}

} // namespace tovik::AppUpdate
