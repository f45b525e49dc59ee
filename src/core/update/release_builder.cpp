#include "core/update/release_builder.h"

#include "core/error.h"
#include "core/update/bundle_layout.h"
#include "core/update/checksum.h"
#include "core/update/ed25519.h"
#include "core/update/file_list.h"
#include "core/update/update_files.h"
#include "core/update/zip_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tovik::ReleaseBuilder {

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw Error(QStringLiteral("can't write ") + path);
}

QByteArray signatureFile(const QByteArray& key, const QByteArray& message)
{
    const QByteArray signature = Ed25519::sign(key, message);
    if (signature.isEmpty())
        throw Error(QStringLiteral("unusable signing key"));
    return signature.toBase64() + '\n';
}

} // namespace

void sign(const QString& bundle, const QString& identifier, int64_t build, const QByteArray& signingKey,
          const QByteArray& releaseKey)
{
    const QByteArray list = FileList::scan(bundle, identifier, QString::number(build)).toJson();
    writeFile(bundle + QLatin1Char('/') + BundleLayout::fileList(), list);
    writeFile(bundle + QLatin1Char('/') + BundleLayout::signature(), signatureFile(signingKey, list));
    const QString second = bundle + QLatin1Char('/') + BundleLayout::releaseSignature();
    if (releaseKey.isEmpty())
        QFile::remove(second);
    else
        writeFile(second, signatureFile(releaseKey, list));
}

void pack(const QString& bundle, const QString& archive)
{
    ZipWriter zip;
    zip.addTree(bundle, QFileInfo(bundle).fileName());
    if (!zip.write(archive))
        throw Error(QStringLiteral("can't write ") + archive);
}

Release make(const QString& executable, int64_t build, const QByteArray& signingKey, const QByteArray& releaseKey,
             const QString& out, const QString& identifier)
{
    Release release;
    release.bundle = out + QLatin1Char('/') + BundleLayout::bundleName();
    AppUpdate::remove(release.bundle);
    if (!QDir().mkpath(release.bundle + QStringLiteral("/bin")))
        throw Error(QStringLiteral("can't make ") + release.bundle);
    AppUpdate::copyTree(executable, release.bundle + QLatin1Char('/') + BundleLayout::executable());
    sign(release.bundle, identifier, build, signingKey, releaseKey);
    release.archive = out + QStringLiteral("/Tovik-") + QString::number(build) + QStringLiteral(".zip");
    pack(release.bundle, release.archive);
    release.sha256 = AppUpdate::sha256(release.archive);
    const QJsonObject manifest{{QStringLiteral("build"), double(build)}, {QStringLiteral("sha256"), release.sha256}};
    writeFile(out + QStringLiteral("/latest.json"), QJsonDocument(manifest).toJson());
    return release;
}

} // namespace tovik::ReleaseBuilder
