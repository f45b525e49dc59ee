#pragma once

#include <functional>

namespace tovik::detail {

// Runs jobs on worker threads. Tasks may block (on the network, on each other), so the
// pool grows instead of queueing behind busy threads; idle threads end after a while.
void runOnWorker(std::function<void()> job);

// Seconds an idle worker thread waits for a job before it ends.
inline constexpr int kIdleWorkerSeconds = 30;

} // namespace tovik::detail
