#include "core/concurrency/worker_pool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tovik::detail {

namespace {

class WorkerPool {
public:
    static WorkerPool& shared()
    {
        static auto* pool = new WorkerPool; // outlives static destructors: jobs may still run at exit
        return *pool;
    }

    void submit(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Every queued job needs a thread of its own: one idle thread takes one job.
        if (m_jobs.size() <= m_idle) {
            m_wake.notify_one();
            return;
        }
        std::thread([this] { loop(); }).detach();
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_jobs.empty()) {
                ++m_idle;
                const bool woke = m_wake.wait_for(lock, std::chrono::seconds(kIdleWorkerSeconds), [this] { return !m_jobs.empty(); });
                --m_idle;
                if (!woke)
                    return;
            }
            auto job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            // Dropped before the lock is taken again: what it held may queue more work as it goes.
            job = nullptr;
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_idle = 0;
};

} // namespace

void runOnWorker(std::function<void()> job)
{
    WorkerPool::shared().submit(std::move(job));
}

} // namespace tovik::detail
