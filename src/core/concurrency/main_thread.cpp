#include "core/concurrency/main_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace tovik::MainThread {

void post(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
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
