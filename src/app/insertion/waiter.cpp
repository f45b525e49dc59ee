#include "app/insertion/waiter.h"

#include "core/concurrency/clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace tovik {

double ClockWaiter::uptime() const
{
    return Clock::current().uptime();
}

Task<void> ClockWaiter::after(double seconds)
{
    const Continuation<void> passed;
    Clock::current().after(std::max(0.0, seconds), [passed] { passed.resume(); });
    return passed.task();
}

std::function<void()> ClockWaiter::repeat(double period, std::function<void()> tick)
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
