#pragma once

// The release folder of the backend's file storage, on 127.0.0.1: "latest.json" and the
// archives beside it, under /storage/v1/object/public/downloads/.
//
//   fakes::FakeReleaseServer server;
//   auto release = server.publish(program, 58);      // signed with the build's test key
//   ... point TOVIK_UPDATE_MANIFEST at server.manifestURL() ...
//
// The manifest and the archives can be replaced or broken at will (a wrong checksum, no
// checksum, another status), and every request is recorded by the underlying server.

#include "fakes/fake_http_server.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>

namespace tovik::fakes {

// The private key the build made for its tests; the program under test holds its public half.
QByteArray testSigningKey();

class FakeReleaseServer {
public:
    FakeReleaseServer();

    QUrl manifestURL() const;
    // Makes a release of `program` (a copy at bin/tovik) with the test key, publishes its
    // archive and a manifest naming it with the right checksum. Returns the archive's path.
    QString publish(const QString& program, int64_t build, const QByteArray& releaseKey = {});
    // Packs a ready folder (signed or not) as the archive of `build` and publishes it.
    void publishApp(const QString& bundle, int64_t build);
    // Publishes an archive file as build `build` and a manifest for it.
    void publishArchive(const QString& archive, int64_t build);
    void setManifest(QByteArray json, int status = 200);
    void setArchive(int64_t build, QByteArray bytes, int status = 200);

    FakeHttpServer& http() { return m_server; }
    // A folder for the releases' files that lives as long as the server.
    QString workFolder() const { return m_work.path(); }

private:
    FakeHttpServer m_server;
    QTemporaryDir m_work;
};

} // namespace tovik::fakes
