#pragma once

#include "core/concurrency/serial_queue.h"

#include <QString>
#include <functional>
#include <memory>

namespace tovik {

// The serial queue that holds the state of one live speech stream. Its jobs hold the stream
// weakly, so the last reference to a stream may go away inside one of them; the queue is
// then handed to another thread to be taken down, since a SerialQueue must not be
// destroyed on its own thread.
class StreamQueue {
public:
    explicit StreamQueue(const QString& label);
    ~StreamQueue();
    StreamQueue(const StreamQueue&) = delete;
    StreamQueue& operator=(const StreamQueue&) = delete;

    void async(std::function<void()> job) { m_queue->async(std::move(job)); }
    // Runs the job on the queue once `seconds` have passed on the current clock.
    void asyncAfter(double seconds, std::function<void()> job) { m_queue->asyncAfter(seconds, std::move(job)); }
    // Runs the job on the queue and waits for it; not from the queue itself.
    template <class Fn>
    auto sync(Fn&& job) -> decltype(job())
    {
        return m_queue->sync(std::forward<Fn>(job));
    }
    bool isCurrent() const { return m_queue->isCurrent(); }

private:
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace tovik
