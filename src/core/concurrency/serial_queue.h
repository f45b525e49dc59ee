#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <future>
#include <mutex>
#include <thread>

namespace tovik {

// Runs jobs one at a time, in the order they were queued, on a thread of its own. A
// queue is the lock of the state it owns: touch that state only from its jobs.
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    // Runs what is already queued, then stops the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return m_label; }

    // A job that throws is logged and the queue goes on with the next.
    void async(std::function<void()> job);

    // Runs job on the queue and waits for its result; runs it inline when already on the queue.
    template <class Fn>
    auto sync(Fn&& job) -> decltype(job())
    {
        if (isCurrent())
            return job();
        // The job owns the task: the queue's thread still touches it after the caller has
        // its result and has left.
        auto packaged = std::make_shared<std::packaged_task<decltype(job())()>>(std::forward<Fn>(job));
        auto future = packaged->get_future();
        async([packaged] { (*packaged)(); });
        return future.get();
    }

    // Runs job on the queue once `seconds` have passed on the current clock.
    void asyncAfter(double seconds, std::function<void()> job);

    bool isCurrent() const;

private:
    // What the queue's thread works on; it outlives the queue when a job destroys its own queue.
    struct Work {
        QString label;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> jobs;
        bool stopping = false;
        bool abandoned = false; // destroyed from its own thread: later jobs are dropped
    };

    static void loop(const std::shared_ptr<Work>& work);

    // Lets a delayed job find out whether its queue still exists.
    struct Alive {
        std::mutex mutex;
        SerialQueue* queue = nullptr;
    };

    QString m_label;
    std::shared_ptr<Alive> m_alive;
    std::shared_ptr<Work> m_work;
    std::thread m_thread;
};

} // namespace tovik
