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

// The calls waiting for the main thread, handed over under a lock of our own, and woken by a
// signal connected once on the main thread: what crosses threads inside Qt's queue is then
// Qt's own event, made under that lock, and no call's state, so the thread checker sees every
// hand-over. One wake a call, in order, so each runs where its own wake stands in the queue.
class Waiting final : public QObject {
    Q_OBJECT
public:
    Waiting()
    {
        connect(this, &Waiting::wake, this, &Waiting::runNext, Qt::QueuedConnection);
    }

    void post(std::function<void()> fn)
    {
        const std::lock_guard hold(m_lock);
        m_calls.push_back(std::move(fn));
        Q_EMIT wake();
    }

    // When the application object goes, so do the calls it will never run, as its own
    // queue's would: what they hold goes while Qt is still there.
    void drop()
    {
        std::deque<std::function<void()>> dropped;
        const std::lock_guard hold(m_lock);
        dropped.swap(m_calls);
    }

Q_SIGNALS:
    void wake();

private:
    void runNext()
    {
        std::function<void()> next;
        {
            const std::lock_guard hold(m_lock);
            if (m_calls.empty())
                return;
            next = std::move(m_calls.front());
            m_calls.pop_front();
        }
        next();
    }

    std::mutex m_lock;
    std::deque<std::function<void()>> m_calls;
};

struct Handover {
    std::mutex lock;
    Waiting* waiting = nullptr; // one for each application object
};

Handover& handover()
{
    static Handover h;
    return h;
}

void dropWaiting()
{
    Waiting* gone = nullptr;
    {
        const std::lock_guard hold(handover().lock);
        gone = std::exchange(handover().waiting, nullptr);
    }
    if (gone) {
        gone->drop();
        delete gone;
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
    Waiting* waiting = nullptr;
    bool registers = false;
    {
        const std::lock_guard hold(handover().lock);
        if (!handover().waiting) {
            handover().waiting = new Waiting;
            // Made on whichever thread posts first; its wakes run on the main one.
            handover().waiting->moveToThread(app->thread());
            registers = true;
        }
        waiting = handover().waiting;
    }
    if (registers)
        qAddPostRoutine(&dropWaiting);
    waiting->post(std::move(fn));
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

#include "main_thread.moc"
