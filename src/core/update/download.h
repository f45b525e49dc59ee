#pragma once

#include "core/concurrency/task.h"

#include <QString>
#include <QUrl>

#include <cstdint>

namespace tovik::AppUpdate {

inline constexpr int64_t maxDownloadBytes = 200'000'000;
inline constexpr double downloadTimeout = 600;

// Downloads one release archive to `file` (its folder must exist, the file must not), on
// the shared HTTP session. Only status 200 is taken; more than maxBytes (announced or
// arriving) stops it; the whole download may take `timeout` seconds, and 60 s (or the
// limit when smaller) without data ends it too. Fails with Failure::download or
// Failure::tooLarge; only the first failure counts, and nothing is left at `file` unless
// it succeeded. Cancelling the task cancels the download.
Task<void> download(const QUrl& url, const QString& file, int64_t maxBytes = maxDownloadBytes,
                    double timeout = downloadTimeout);

// "it took over <m> minute(s)" for a whole-download limit in seconds.
QString tookTooLongText(double timeout);

} // namespace tovik::AppUpdate
