#pragma once

#include "core/concurrency/task.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tovik {

// Opens connections ahead of need: a HEAD request to each host not warmed within the last
// 20 seconds, on the shared session, so that the real request finds the connection open.
class Warmup {
public:
    static constexpr double minInterval = 20; // seconds between two warm-ups of one host
    static constexpr double timeout = 5;      // seconds a warm-up may take

    // True when there is no last start, the clock went back, or `interval` has passed.
    static bool due(std::optional<double> last, double now, double interval);
    // Starts the warm-ups that are due, one per host; returns at once, with one task per
    // warm-up started that ends once its duration is recorded. Callable from any thread.
    static QList<Task<void>> warm(const QList<QUrl>& urls);
    // Seconds the last finished warm-up of the host took.
    static std::optional<double> lastDuration(const QString& host);
    // Forgets when each host was warmed (after a wake from sleep); durations stay.
    static void reset();
};

} // namespace tovik
