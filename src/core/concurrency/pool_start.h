#pragma once

#include <functional>

class QThreadPool;

namespace tovik {

// Starts job on one of pool's threads, as QThreadPool::start does. Qt's pool hands its jobs
// over under a lock inside QtCore that the thread checker (ThreadSanitizer) cannot see; the
// job passes through a counter of ours as well, so what its starter wrote before starting it
// is seen as written before it runs.
void startOnPool(QThreadPool& pool, std::function<void()> job);

} // namespace tovik
