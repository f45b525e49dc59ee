#include "core/concurrency/serial_queue.h"

#include "core/concurrency/clock.h"
#include "core/error_text.h"
#include "core/concurrency/failure_report.h"

namespace tovik {

SerialQueue::SerialQueue(QString label)
    : m_label(std::move(label))
    , m_alive(std::make_shared<Alive>())
    , m_work(std::make_shared<Work>())
{
    m_work->label = m_label;
    m_alive->queue = this;
    m_thread = std::thread([work = m_work] { loop(work); });
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_alive->mutex);
        m_alive->queue = nullptr;
    }
    const bool fromOwnJob = m_thread.get_id() == std::this_thread::get_id();
    {
        std::lock_guard lock(m_work->mutex);
        m_work->stopping = true;
        m_work->abandoned = fromOwnJob;
    }
    m_work->wake.notify_one();
    if (fromOwnJob)
        m_thread.detach(); // the loop keeps its work alive and ends after this job
    else
        m_thread.join();
}

void SerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(m_work->mutex);
        m_work->jobs.push_back(std::move(job));
    }
    m_work->wake.notify_one();
}

void SerialQueue::asyncAfter(double seconds, std::function<void()> job)
{
    // The queue may be gone when the timer fires; the shared handle tells.
    Clock::current().after(seconds, [alive = m_alive, job = std::move(job)]() mutable {
        std::lock_guard lock(alive->mutex);
        if (alive->queue)
            alive->queue->async(std::move(job));
    });
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SerialQueue::loop(const std::shared_ptr<Work>& work)
{
    std::unique_lock lock(work->mutex);
    for (;;) {
        work->wake.wait(lock, [&] { return work->stopping || !work->jobs.empty(); });
        if (work->jobs.empty() || work->abandoned)
            return;
        auto job = std::move(work->jobs.front());
        work->jobs.pop_front();
        lock.unlock();
        // A job that throws is logged; the queue and the process go on.
        try {
            job();
        } catch (...) {
            FailureReport::report(work->label + QStringLiteral(": a job failed: ") + errorText(std::current_exception()));
        }
        job = nullptr;
        lock.lock();
    }
}

} // namespace tovik
