#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace tovik::AppUpdate {

// The published release as "latest.json" names it. The archive is never named in the file:
// it lies beside the manifest as "Tovik-<build>.zip".
struct Manifest {
    int64_t build = 0;
    std::optional<QString> sha256; // lower-case hex when read from a file
    QUrl zipURL;

    Manifest() = default;
    // Keeps sha256 as given and derives zipURL from the manifest's URL.
    Manifest(int64_t build, std::optional<QString> sha256, const QUrl& manifestURL);

    // The manifest in bytes, or none when they are not a usable manifest. Never throws.
    static std::optional<Manifest> parse(const QByteArray& bytes, const QUrl& manifestURL);

    bool operator==(const Manifest&) const = default;
};

// A build number written as text: an optional sign, then ASCII digits only, within a
// signed 64-bit integer; anything else is 0.
int64_t parseBuild(const QString& text);

// The URL with its last path component replaced by "Tovik-<build>.zip".
QUrl archiveURL(const QUrl& manifestURL, int64_t build);

} // namespace tovik::AppUpdate
