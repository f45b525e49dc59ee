#include "core/crash/hang_watchdog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tovik {

struct HangWatchdog::State {
    std::chrono::milliseconds limit;
    std::function<void(double)> onHang;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<long long> asked{0};    // steady ticks of the open question, 0 when none
    std::thread thread;
};

namespace {

long long ticks()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

} // namespace

HangWatchdog::HangWatchdog(std::chrono::milliseconds limit, std::function<void(double)> onHang)
    : m_state(std::make_shared<State>())
{
    m_state->limit = limit;
    m_state->onHang = std::move(onHang);
    // The application object is made and destroyed on the main thread; the watchdog sees
    // it only through a guarded pointer handed over here, once it exists.
    m_state->thread = std::thread([state = m_state] {
        bool reported = false;
        std::unique_lock lock(state->mutex);
        while (!state->wake.wait_for(lock, std::chrono::milliseconds(500), [&] { return state->stopping; })) {
            QCoreApplication* app = QCoreApplication::instance();
            if (!app)
                continue;
            const long long open = state->asked.load();
            if (open == 0) {
                reported = false;
                state->asked.store(ticks());
                std::weak_ptr<State> weak = state;
                QMetaObject::invokeMethod(app, [weak] {
                    if (const auto alive = weak.lock())
                        alive->asked.store(0);
                }, Qt::QueuedConnection);
                continue;
            }
            const auto waited = std::chrono::steady_clock::duration(ticks() - open);
            if (!reported && waited >= state->limit) {
                reported = true;
                state->onHang(std::chrono::duration<double>(waited).count());
            }
        }
    });
}

HangWatchdog::~HangWatchdog()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

} // namespace tovik
