#include "fakes/fake_release_server.h"

#include "core/update/checksum.h"
#include "core/update/ed25519.h"
#include "core/update/release_builder.h"

#include <QDir>
#include <QFile>

#ifndef TOVIK_TEST_SIGNING_KEY
#define TOVIK_TEST_SIGNING_KEY ""
#endif

namespace tovik::fakes {

namespace {

const QString folder = QStringLiteral("/storage/v1/object/public/downloads/");

} // namespace

QByteArray testSigningKey()
{
    QFile file(QString::fromUtf8(TOVIK_TEST_SIGNING_KEY));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Ed25519::privateKeyFromPem(file.readAll()).value_or(QByteArray());
}

FakeReleaseServer::FakeReleaseServer() = default;

QUrl FakeReleaseServer::manifestURL() const
{
    return m_server.url(folder + QStringLiteral("latest.json"));
}

QString FakeReleaseServer::publish(const QString& program, int64_t build, const QByteArray& releaseKey)
{
    const QString out = m_work.path() + QStringLiteral("/release-") + QString::number(build);
    QDir().mkpath(out);
    const auto release = ReleaseBuilder::make(program, build, testSigningKey(), releaseKey, out);
    publishArchive(release.archive, build);
    return release.archive;
}

void FakeReleaseServer::publishApp(const QString& bundle, int64_t build)
{
    const QString archive = m_work.path() + QStringLiteral("/packed-") + QString::number(build) + QStringLiteral(".zip");
    QFile::remove(archive);
    ReleaseBuilder::pack(bundle, archive);
    publishArchive(archive, build);
}

void FakeReleaseServer::publishArchive(const QString& archive, int64_t build)
{
    QFile file(archive);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    setArchive(build, bytes);
    setManifest(QStringLiteral(R"({"build": %1, "sha256": "%2"})").arg(build).arg(AppUpdate::sha256(archive)).toUtf8());
}

void FakeReleaseServer::setManifest(QByteArray json, int status)
{
    m_server.on("GET", folder + QStringLiteral("latest.json"), Reply::json(std::move(json), status));
}

void FakeReleaseServer::setArchive(int64_t build, QByteArray bytes, int status)
{
    m_server.on("GET", folder + QStringLiteral("Tovik-") + QString::number(build) + QStringLiteral(".zip"),
                Reply::bytes(std::move(bytes), status, "application/zip"));
}

} // namespace tovik::fakes
