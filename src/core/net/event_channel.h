#pragma once

#include "core/concurrency/task_context.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

namespace tovik {

// A one-way stream of values between a producer and one consumer on different threads. It
// buffers without limit, ends once (normally or with an error), and tells the producer
// through onStop when the consumer stops listening.
template <class T>
class EventChannel {
public:
    // Producer side. Everything after the end is ignored.
    void push(T value)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_ended)
                return;
            m_values.push_back(std::move(value));
        }
        m_changed.notify_all();
    }

    void finish() { end(nullptr); }
    void fail(std::exception_ptr error) { end(std::move(error)); }

    bool isEnded() const
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }

    // Runs once the consumer stops listening (at once if it already has).
    void setOnStop(std::function<void()> onStop)
    {
        std::unique_lock lock(m_mutex);
        if (!m_stopped) {
            m_onStop = std::move(onStop);
            return;
        }
        lock.unlock();
        onStop();
    }

    // Consumer side. Blocks until the next value; none once the channel ended normally (or
    // was stopped); rethrows the error it ended with. Throws Cancelled when the waiting task
    // is cancelled; the channel itself goes on.
    std::optional<T> next()
    {
        const CancelToken token = this_task::token();
        const auto handler = token.onCancel([this] {
            { std::lock_guard lock(m_mutex); }
            m_changed.notify_all();
        });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_values.empty() || m_ended || m_stopped || token.isCancelled(); });
        lock.unlock();
        token.removeHandler(handler);
        lock.lock();
        if (!m_values.empty()) {
            T value = std::move(m_values.front());
            m_values.pop_front();
            return value;
        }
        if (m_error && !m_stopped)
            std::rethrow_exception(m_error);
        if (token.isCancelled() && !m_ended)
            throw Cancelled();
        return std::nullopt;
    }

    // The consumer stops listening: what is buffered is dropped and the producer is told.
    void stop()
    {
        std::function<void()> onStop;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                return;
            m_stopped = true;
            m_values.clear();
            onStop = std::move(m_onStop);
        }
        m_changed.notify_all();
        if (onStop)
            onStop();
    }

private:
    void end(std::exception_ptr error)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_ended)
                return;
            m_ended = true;
            m_error = std::move(error);
        }
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_values;
    std::exception_ptr m_error;
    bool m_ended = false;
    bool m_stopped = false;
    std::function<void()> m_onStop;
};

} // namespace tovik
