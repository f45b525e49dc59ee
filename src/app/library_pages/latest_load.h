#pragma once

#include "core/concurrency/main_thread.h"
#include "core/concurrency/task.h"

#include <QtGlobal>
#include <functional>
#include <memory>

namespace tovik {

// Runs file loads off the main thread and hands their outcome back on it, but only the
// outcome of the load started last: an older file that finishes late never replaces the
// plan of the one the user chose after it. Main thread only; dropping the owner drops
// every outcome still on its way.
class LatestLoad {
public:
    template <class T>
    void start(std::function<T()> work, std::function<void(const T&)> publish)
    {
        const quint64 ticket = ++*m_latest;
        const std::weak_ptr<quint64> latest = m_latest;
        Task<void>::run([work = std::move(work), publish = std::move(publish), ticket, latest] {
            T outcome = work();
            MainThread::post([outcome = std::move(outcome), publish, ticket, latest] {
                const std::shared_ptr<quint64> current = latest.lock();
                if (current && *current == ticket)
                    publish(outcome);
            });
        });
    }

private:
    std::shared_ptr<quint64> m_latest = std::make_shared<quint64>(0);
};

} // namespace tovik
