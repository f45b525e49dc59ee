#include "ui/render/fill_thread.h"
#include "ui/render/fast_paths.h"

#include "core/concurrency/pool_start.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <mutex>
#include <utility>

namespace tovik::ui::fill_thread {

namespace {

std::int64_t threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// How long the end of the fill thread waits for Qt's pool to have no work, so that its idle
// threads (the fill thread's among them) end at once; past it they end at the pool's expiry.
constexpr int kPoolEndWaitMs = 100;

struct Job {
    const std::function<void()>* work = nullptr;
    std::exception_ptr error;
    bool done = false;
};

// One pool thread runs a loop that takes the GUI thread's jobs one at a time. The pool is
// given a thread more than before, so Qt's own pieces from other threads lose none.
class FillThread {
public:
    static FillThread& instance()
    {
        static auto* thread = new FillThread; // outlives the pool's last job
        return *thread;
    }

    void run(const std::function<void()>& work)
    {
        Job job{&work};
        std::unique_lock lock(m_mutex);
        if (!m_running)
            start();
        m_job = &job;
        m_wake.notify_one();
        m_finished.wait(lock, [&] { return job.done; });
        lock.unlock();
        if (job.error)
            std::rethrow_exception(job.error);
    }

    // Ends the loop and lets its pool thread go: Qt keeps the glyphs and fonts a thread
    // painted with in that thread's own cache, which only the thread's end empties.
    void end()
    {
        stop();
        QThreadPool::globalInstance()->waitForDone(kPoolEndWaitMs);
    }

    bool running()
    {
        const std::lock_guard lock(m_mutex);
        return m_running;
    }

    std::atomic<std::int64_t> cpuNs{0};

private:
    void start()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->setMaxThreadCount(pool->maxThreadCount() + 1);
        m_running = true;
        m_stopping = false;
        startOnPool(*pool, [this] { loop(); });
        // The pool waits for its jobs when it goes, after the application object.
        if (!std::exchange(m_stopsAtExit, true))
            qAddPostRoutine([] { FillThread::instance().stop(); });
    }

    void stop()
    {
        std::unique_lock lock(m_mutex);
        if (!m_running)
            return;
        m_stopping = true;
        m_wake.notify_one();
        m_finished.wait(lock, [&] { return !m_running; });
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->setMaxThreadCount(pool->maxThreadCount() - 1);
    }

    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_job || m_stopping; });
            if (!m_job)
                break;
            Job* job = std::exchange(m_job, nullptr);
            lock.unlock();
            const std::int64_t before = threadCpuNs();
            try {
                (*job->work)();
            } catch (...) {
                job->error = std::current_exception();
            }
            cpuNs += threadCpuNs() - before;
            lock.lock();
            job->done = true;
            m_finished.notify_all();
        }
        m_running = false;
        m_finished.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    Job* m_job = nullptr;
    bool m_running = false;
    bool m_stopping = false;
    bool m_stopsAtExit = false;
};

bool poolFills()
{
    return !fastPathOn(FastPath::fillThread);
}

} // namespace

void run(const std::function<void()>& paint)
{
    if (poolFills() || !onGuiThread()) {
        paint();
        return;
    }
    FillThread::instance().run(paint);
}

void runIfStarted(const std::function<void()>& work)
{
    if (onGuiThread() && FillThread::instance().running())
        FillThread::instance().run(work);
}

void end()
{
    if (onGuiThread())
        FillThread::instance().end();
}

std::int64_t cpuNsForCaller()
{
    return onGuiThread() ? FillThread::instance().cpuNs.load() : 0;
}

} // namespace tovik::ui::fill_thread
