#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace tovik::CrashSender {

struct Outcome {
    int sent = 0;
    int failed = 0;    // kept for the next try
    int discarded = 0; // not reports: removed
};

// Sends every report waiting in `folder` to `endpoint` (one scrubbed JSON event per POST)
// and removes each one the endpoint took. Stops starting new sends once `limit` has
// passed. Blocking; needs no event loop.
Outcome sendPending(const QString& folder, const QUrl& endpoint, std::chrono::milliseconds limit);

} // namespace tovik::CrashSender
