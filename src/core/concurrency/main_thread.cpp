#include "core/concurrency/main_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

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

} // namespace tovik::MainThread
