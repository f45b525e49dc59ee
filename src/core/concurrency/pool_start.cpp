#include "core/concurrency/pool_start.h"

#include <QThreadPool>

#include <atomic>
#include <utility>

namespace tovik {

namespace {

std::atomic<unsigned> g_handOver{0};

} // namespace

void startOnPool(QThreadPool& pool, std::function<void()> job)
{
    // Made whole before the release: the pool thread reads nothing of it before the acquire.
    std::function<void()> handed = [job = std::move(job)] {
        g_handOver.load(std::memory_order_acquire);
        job();
    };
    g_handOver.fetch_add(1, std::memory_order_release);
    pool.start(std::move(handed));
}

} // namespace tovik
