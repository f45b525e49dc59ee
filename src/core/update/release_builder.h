#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Makes a release: an installed folder with its signed file list, its zip archive and the
// manifest beside it. The release tool runs it; the tests make their releases with it.
namespace tovik::ReleaseBuilder {

// Lists the folder and writes the file list and its signature (and the release key's
// second signature when a release key is given). Throws tovik::Error.
void sign(const QString& bundle, const QString& identifier, int64_t build, const QByteArray& signingKey,
          const QByteArray& releaseKey = {});

// Packs the folder into a zip archive with the folder's own name at its top. Throws tovik::Error.
void pack(const QString& bundle, const QString& archive);

struct Release {
    QString bundle;  // <out>/Tovik.app
    QString archive; // <out>/Tovik-<build>.zip
    QString sha256;  // of the archive
};

// The whole release from a built executable: <out>/Tovik.app with it at bin/tovik, signed;
// <out>/Tovik-<build>.zip; <out>/latest.json naming the build and the archive's SHA-256.
Release make(const QString& executable, int64_t build, const QByteArray& signingKey, const QByteArray& releaseKey,
             const QString& out, const QString& identifier = QStringLiteral("com.kelm.tovik"));

} // namespace tovik::ReleaseBuilder
