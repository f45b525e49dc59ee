#include "core/concurrency/system_clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

namespace tovik {

namespace {

double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// One thread serves every real timer; callbacks must be short (they hand work on).
class TimerThread {
public:
    static TimerThread& shared()
    {
        static auto* thread = new TimerThread; // never destroyed: timers may fire during exit
        return *thread;
    }

    Timer add(double at, std::function<void()> fn)
    {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard lock(m_mutex);
            m_entries.emplace(at, Entry{std::move(fn), cancelled});
            if (!m_thread.joinable())
                m_thread = std::thread([this] { loop(); });
        }
        m_wake.notify_one();
        return Timer(cancelled);
    }

private:
    struct Entry {
        std::function<void()> fn;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_entries.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const double now = monotonicSeconds();
            auto first = m_entries.begin();
            if (first->first > now) {
                m_wake.wait_for(lock, std::chrono::duration<double>(first->first - now));
                continue;
            }
            Entry entry = std::move(first->second);
            m_entries.erase(first);
            lock.unlock();
            if (!entry.cancelled->load())
                entry.fn();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::multimap<double, Entry> m_entries;
    std::thread m_thread;
};

} // namespace

SystemClock& SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}

double SystemClock::uptime() const
{
    return monotonicSeconds();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

Timer SystemClock::schedule(double at, std::function<void()> fn)
{
    return TimerThread::shared().add(at, std::move(fn));
}

} // namespace tovik
