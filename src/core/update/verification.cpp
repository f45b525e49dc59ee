#include "core/update/verification.h"

#include "core/update/bundle_layout.h"
#include "core/update/checksum.h"
#include "core/update/ed25519.h"
#include "core/update/manifest.h"
#include "core/update/update_failure.h"
#include "core/update/update_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <sys/stat.h>

namespace tovik::AppUpdate {

namespace {

struct Signed {
    QByteArray list;
    QByteArray signature; // the signature file as it is
};

// Reads the list and one of its signature files; none with ENOENT for a missing file and
// EIO for an unreadable one.
std::optional<Signed> readSigned(const QString& app, const QString& signatureName, int* error)
{
    QFile list(app + QLatin1Char('/') + BundleLayout::fileList());
    QFile signature(app + QLatin1Char('/') + signatureName);
    if (!list.open(QIODevice::ReadOnly) || !signature.open(QIODevice::ReadOnly)) {
        *error = (list.exists() && signature.exists()) ? EIO : ENOENT;
        return std::nullopt;
    }
    return Signed{list.readAll(), signature.readAll()};
}

bool signs(const QByteArray& key, const QByteArray& list, const QByteArray& signatureFile)
{
    return Ed25519::verify(key, list, QByteArray::fromBase64(signatureFile.trimmed()));
}

void requireSigningKey(const Keys& keys)
{
    if (keys.signing.isEmpty())
        throw Failure::signature(QStringLiteral("this build carries no signing key"));
}

QString relativeTo(const QString& app, const QString& path)
{
    return QDir(app).relativeFilePath(path);
}

} // namespace

QString Notarization::text() const
{
    switch (kind) {
    case Kind::notarized:
        return QStringLiteral("notarized");
    case Kind::notNotarized:
        return QStringLiteral("notNotarized(\"") + detail + QStringLiteral("\")");
    case Kind::unknown:
        return QStringLiteral("unknown(\"") + detail + QStringLiteral("\")");
    }
    return {};
}

void checkLinks(const QString& app)
{
    if (!isFolder(app))
        throw Failure::notAnApp();
    QDirIterator it(app, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            continue;
        const QString target = readLink(path).value_or(QStringLiteral("/"));
        if (!linkStaysInside(target))
            throw Failure::signature(relativeTo(app, path) + QStringLiteral(" links outside the app"));
    }
}

FileList checkSignature(const QString& app, const Keys& keys)
{
    if (!isFolder(app))
        throw Failure::notAnApp();
    requireSigningKey(keys);
    int error = 0;
    const auto files = readSigned(app, BundleLayout::signature(), &error);
    if (!files && error != ENOENT)
        throw Failure::signature(QStringLiteral("unreadable bundle"));
    const FileList list = files ? signedList(files->list, files->signature, keys) : signedList({}, {}, keys);

    // The folder as it is, compared with what was signed.
    FileList found;
    try {
        found = FileList::scan(app, list.identifier, list.build);
    } catch (const Error& e) {
        throw Failure::signature(e.description());
    }
    QHash<QString, FileList::File> signedFiles;
    for (const auto& f : list.files)
        signedFiles.insert(f.path, f);
    QHash<QString, QString> signedLinks;
    for (const auto& l : list.links)
        signedLinks.insert(l.path, l.target);
    for (const auto& f : found.files) {
        const auto it = signedFiles.constFind(f.path);
        if (it == signedFiles.constEnd())
            throw Failure::signature(f.path + QStringLiteral(" isn't in the signed list"));
        if (!it->matches(f))
            throw Failure::signature(f.path + QStringLiteral(" was changed after signing"));
        signedFiles.remove(f.path);
    }
    for (const auto& l : found.links) {
        const auto it = signedLinks.constFind(l.path);
        if (it == signedLinks.constEnd())
            throw Failure::signature(l.path + QStringLiteral(" isn't in the signed list"));
        if (*it != l.target)
            throw Failure::signature(l.path + QStringLiteral(" was changed after signing"));
        signedLinks.remove(l.path);
    }
    if (!signedFiles.isEmpty())
        throw Failure::signature(signedFiles.begin().key() + QStringLiteral(" is missing"));
    if (!signedLinks.isEmpty())
        throw Failure::signature(signedLinks.begin().key() + QStringLiteral(" is missing"));
    return list;
}

FileList signedList(const std::optional<QByteArray>& list, const std::optional<QByteArray>& signatureFile, const Keys& keys)
{
    requireSigningKey(keys);
    if (!list || !signatureFile)
        throw Failure::signature(QStringLiteral("it carries no signature"));
    if (!signs(keys.signing, *list, *signatureFile))
        throw Failure::signature(QStringLiteral("the signature doesn't match"));
    const auto parsed = FileList::parse(*list);
    if (!parsed)
        throw Failure::notAnApp();
    return *parsed;
}

Notarization notarization(const QByteArray& list, const std::optional<QByteArray>& releaseSignatureFile, const Keys& keys)
{
    if (!keys.hasReleaseKey())
        return Notarization::notNotarized(QStringLiteral("this build carries no release key"));
    if (!releaseSignatureFile)
        return Notarization::notNotarized(QStringLiteral("it carries no release signature"));
    if (!signs(keys.release, list, *releaseSignatureFile))
        return Notarization::notNotarized(QStringLiteral("the release signature doesn't match"));
    return Notarization::notarized();
}

void checkInfo(const FileList& list, const QString& bundleID, int64_t expectedBuild, int64_t currentBuild)
{
    const QString identifier = list.identifier.isEmpty() ? QStringLiteral("?") : list.identifier;
    if (identifier != bundleID)
        throw Failure::wrongApp(identifier);
    const int64_t build = parseBuild(list.build);
    if (build != expectedBuild || build <= currentBuild)
        throw Failure::notNewer(build);
}

Notarization notarization(const QString& app, const Keys& keys)
{
    if (!keys.hasReleaseKey())
        return Notarization::notNotarized(QStringLiteral("this build carries no release key"));
    int error = 0;
    const auto files = readSigned(app, BundleLayout::releaseSignature(), &error);
    if (!files && error != ENOENT)
        return Notarization::unknown(QStringLiteral("its release signature can't be read"));
    return files ? notarization(files->list, files->signature, keys) : notarization({}, std::nullopt, keys);
}

void checkNotarized(const QString& app, const Keys& keys)
{
    const Notarization verdict = notarization(app, keys);
    if (verdict.kind != Notarization::Kind::notarized)
        throw Failure::notNotarized(verdict.detail);
}

void verifyCopy(const QString& app, const QString& bundleID, const Keys& keys)
{
    checkLinks(app);
    const FileList list = checkSignature(app, keys);
    checkInfo(list, bundleID, parseBuild(list.build), 0);
    if (keys.hasReleaseKey())
        checkNotarized(app, keys);
}

void verify(const QString& app, const QString& bundleID, int64_t expectedBuild, int64_t currentBuild, const Keys& keys,
            bool requireNotarized)
{
    checkLinks(app);
    const FileList list = checkSignature(app, keys);
    checkInfo(list, bundleID, expectedBuild, currentBuild);
    if (requireNotarized)
        checkNotarized(app, keys);
}

} // namespace tovik::AppUpdate
