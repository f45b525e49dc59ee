#include "app/insertion/waiter.h"

#include "core/concurrency/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <memory>

namespace tovik {

double EventLoopWaiter::uptime() const
{
    return Clock::current().uptime();
}

void EventLoopWaiter::sleep(double seconds)
{
    if (seconds <= 0)
        return;
    const int ms = int(std::lround(seconds * 1000.0));
    if (!QCoreApplication::instance()) {
        QThread::msleep(ulong(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::function<void()> EventLoopWaiter::repeat(double period, std::function<void()> tick)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(int(std::lround(period * 1000.0)));
    QObject::connect(timer, &QTimer::timeout, timer, std::move(tick));
    timer->start();
    QPointer<QTimer> guard(timer);
    return [guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    };
}

} // namespace tovik
