#pragma once

#include "core/concurrency/task.h"
#include "core/update/manifest.h"

#include <QUrl>

#include <cstdint>
#include <optional>

// Where releases are published: a folder of the backend's public file storage holding
// "latest.json", one archive per build and the latest archive as "Tovik.zip".
namespace tovik::Release {

QUrl base();
QUrl manifestURL();
QUrl downloadURL();
// The running copy's build (read once at start).
int64_t currentBuild();

// The manifest at `url` when it names a build above `current`; none otherwise, and for
// every fault (transport, status other than 200, unusable manifest). Never fails.
Task<std::optional<AppUpdate::Manifest>> newer(const QUrl& url, int64_t current = currentBuild());

} // namespace tovik::Release
