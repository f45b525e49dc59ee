#include "app/surfaces/panel_animation.h"
#include "core/concurrency/clock.h"

namespace tovik {

namespace {
QRect between(QRect a, QRect b, double k)
{
    auto mix = [k](int x, int y) { return int(std::lround(x + (y - x) * k)); };
    return QRect(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
}
} // namespace

void PanelAnimation::run(QWidget* panel, QRect from, QRect to, double fromAlpha, double toAlpha, double duration,
                         CubicBezier curve, std::function<void()> done)
{
    m_timer.invalidate();
    const double start = Clock::current().uptime();
    panel->setGeometry(from);
    panel->setWindowOpacity(fromAlpha);
    auto step = [this, panel, from, to, fromAlpha, toAlpha, duration, curve, start, done] {
        const double p = duration > 0 ? Ease::clamp01((Clock::current().uptime() - start) / duration) : 1;
        const double k = curve(p);
        if (from != to)
            panel->setGeometry(between(from, to, k));
        panel->setWindowOpacity(fromAlpha + (toAlpha - fromAlpha) * k);
        if (p >= 1) {
            m_timer.invalidate();
            if (done)
                done();
        }
    };
    if (duration <= 0) {
        step();
        return;
    }
    m_timer = MainTimer::repeating(1.0 / 60, step);
}

void PanelAnimation::move(QWidget* panel, QRect to, double duration, CubicBezier curve, std::function<void()> done)
{
    const double alpha = panel->windowOpacity();
    run(panel, panel->geometry(), to, alpha, alpha, duration, curve, std::move(done));
}

} // namespace tovik
