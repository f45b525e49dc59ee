#include "core/concurrency/serial_queue.h"

#include "core/concurrency/clock.h"


namespace tovik {

SerialQueue::SerialQueue(QString label)
    : m_label(std::move(label))
    , m_alive(std::make_shared<Alive>())
{
    m_alive->queue = this;
    m_thread = std::thread([this] { loop(); });
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_alive->mutex);
        m_alive->queue = nullptr;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach(); // destroyed by one of its own jobs: the loop ends on its own
    else
        m_thread.join();
}

void SerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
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

void SerialQueue::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace tovik
