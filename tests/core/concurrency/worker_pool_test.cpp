#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "core/concurrency/worker_pool.h"

using namespace tovik;

// A job's captures may be the last owners of something that queues work as it goes (a
// stream handing its decoder back): dropping them must not happen under the pool's lock.
TEST(WorkerPool, AJobWhoseCapturesQueueWorkWhenDroppedDoesNotDeadlock)
{
    auto queued = std::make_shared<std::promise<void>>();
    std::future<void> done = queued->get_future();
    std::shared_ptr<int> owner(new int(0), [queued](int* value) {
        delete value;
        detail::runOnWorker([queued] { queued->set_value(); });
    });
    detail::runOnWorker([owner = std::move(owner)] {});
    EXPECT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}
