#include "core/concurrency/main_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tovik::MainThread {

namespace {

// Qt's queue hands a posted event over under a lock inside QtCore, which the thread checker
// (ThreadSanitizer) cannot see. Each call also passes through this counter, released by the
// poster once the call is made and acquired before its event is read or dropped, so the
// hand-over is seen; its cost is one atomic add a call. The call stays in Qt's own queue:
// removing posted events drops it, as it drops any queued call.
std::atomic<unsigned> g_handOver{0};

const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class CallEvent final : public QEvent {
public:
    explicit CallEvent(std::function<void()> fn)
        : QEvent(kCallEvent)
        , m_fn(std::move(fn))
    {
        g_handOver.fetch_add(1, std::memory_order_release);
    }

    ~CallEvent() override { g_handOver.load(std::memory_order_acquire); }

    void run() { std::exchange(m_fn, {})(); }

private:
    std::function<void()> m_fn;
};

// Runs the calls; made on the main thread when the application object is, and goes with it.
class Calls final : public QObject {
public:
    using QObject::QObject;

    bool event(QEvent* event) override
    {
        // Before the event is read at all: it was made on the posting thread.
        g_handOver.load(std::memory_order_acquire);
        if (event->type() != kCallEvent)
            return QObject::event(event);
        static_cast<CallEvent*>(event)->run();
        return true;
    }
};

std::atomic<Calls*> g_calls{nullptr};

#if defined(__SANITIZE_THREAD__)
#define TOVIK_HANDOVER_AT_EVERY_EVENT 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOVIK_HANDOVER_AT_EVERY_EVENT 1
#endif
#endif

#ifdef TOVIK_HANDOVER_AT_EVERY_EVENT
// Under ThreadSanitizer the main thread acquires before each event it delivers as well: the
// application's event filters read a call's event before its receiver does.
bool acquireBeforeDelivery(void**)
{
    if (isCurrent())
        g_handOver.load(std::memory_order_acquire);
    return false;
}
#endif

void makeCalls()
{
#ifdef TOVIK_HANDOVER_AT_EVERY_EVENT
    static const bool hooked = QInternal::registerCallback(QInternal::EventNotifyCallback, &acquireBeforeDelivery);
    Q_UNUSED(hooked);
#endif
    auto* calls = new Calls(QCoreApplication::instance());
    g_calls.store(calls, std::memory_order_release);
    QObject::connect(calls, &QObject::destroyed, [calls] {
        Calls* expected = calls;
        g_calls.compare_exchange_strong(expected, nullptr);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(makeCalls)

void post(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    if (Calls* calls = g_calls.load(std::memory_order_acquire))
        QCoreApplication::postEvent(calls, new CallEvent(std::move(fn)));
    else // the application object is still being made or is going
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool isCurrent()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void assertCurrent([[maybe_unused]] const char* where)
{
#ifdef TOVIK_THREAD_CHECKS
    // Without an application (command-line tools) the calling thread is the main one.
    if (!QCoreApplication::instance() || isCurrent())
        return;
    std::fprintf(stderr, "Thread rule broken: %s runs on the main thread only\n", where);
    std::abort();
#endif
}

} // namespace tovik::MainThread
