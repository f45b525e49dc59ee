#include "core/concurrency/main_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>

namespace tovik::MainThread {

namespace {

// The calls waiting for the main thread, handed over under a lock of our own: the event
// that runs each carries nothing of the call, so no call's state crosses threads inside
// Qt's queue, whose locks are out of sight of the thread checker. One event a call, in
// order, so each runs where its own event stands in the queue.
struct Waiting {
    std::mutex lock;
    std::deque<std::function<void()>> calls;
    bool dropsAtExit = false; // a clean-up is registered with the application object
};

Waiting& waiting()
{
    static Waiting w;
    return w;
}

void runNext()
{
    std::function<void()> next;
    {
        const std::lock_guard hold(waiting().lock);
        if (waiting().calls.empty())
            return;
        next = std::move(waiting().calls.front());
        waiting().calls.pop_front();
    }
    next();
}

// When the application object goes, so do the calls it will never run, as its own queue's
// would: what they hold goes while Qt is still there.
void dropWaiting()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard hold(waiting().lock);
        dropped.swap(waiting().calls);
        waiting().dropsAtExit = false;
    }
}

} // namespace

void post(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    bool registers = false;
    {
        const std::lock_guard hold(waiting().lock);
        waiting().calls.push_back(std::move(fn));
        registers = !std::exchange(waiting().dropsAtExit, true);
    }
    if (registers)
        qAddPostRoutine(&dropWaiting);
    QMetaObject::invokeMethod(app, &runNext, Qt::QueuedConnection);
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
