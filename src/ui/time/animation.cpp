#include "ui/time/animation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tovik::ui {

namespace {

// One coordinate of a cubic Bézier from (0,0) to (1,1) with control values a and b.
double bezier(double t, double a, double b)
{
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

double bezierSlope(double t, double a, double b)
{
    const double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

} // namespace

Animation Animation::linear(double duration)
{
    Animation a;
    a.m_curve = Curve::Linear;
    a.m_duration = duration;
    return a;
}

Animation Animation::timingCurve(double x1, double y1, double x2, double y2, double duration)
{
    Animation a;
    a.m_curve = Curve::Bezier;
    a.m_x1 = x1;
    a.m_y1 = y1;
    a.m_x2 = x2;
    a.m_y2 = y2;
    a.m_duration = duration;
    return a;
}

Animation Animation::easeIn(double duration) { return timingCurve(0.42, 0, 1, 1, duration); }
Animation Animation::easeOut(double duration) { return timingCurve(0, 0, 0.58, 1, duration); }
Animation Animation::easeInOut(double duration) { return timingCurve(0.42, 0, 0.58, 1, duration); }

Animation Animation::spring(double response, double dampingFraction)
{
    Animation a;
    a.m_curve = Curve::Spring;
    a.m_response = std::max(response, 1e-4);
    a.m_damping = std::max(dampingFraction, 0.0);
    // Views make their springs anew on every pass, and the search below takes up to 8,000
    // steps: remember the last few answers, per thread since views also render on workers.
    struct Settled {
        double response = -1;
        double damping = -1;
        double settle = 0;
    };
    thread_local std::array<Settled, 16> settled;
    thread_local std::size_t next = 0;
    for (const Settled& s : settled)
        if (s.response == a.m_response && s.damping == a.m_damping) {
            a.m_settle = s.settle;
            return a;
        }

    // The time after which the spring stays within a thousandth of its target.
    const double step = a.m_response / 200;
    double last = 0;
    for (double t = 0; t < a.m_response * 40; t += step)
        if (std::abs(1 - a.springValue(t)) >= 1e-3)
            last = t;
    a.m_settle = last + step;
    settled[next] = {a.m_response, a.m_damping, a.m_settle};
    next = (next + 1) % settled.size();
    return a;
}

Animation Animation::delay(double seconds) const
{
    Animation a = *this;
    a.m_delay = seconds;
    return a;
}

Animation Animation::speed(double factor) const
{
    Animation a = *this;
    a.m_speed = factor > 0 ? factor : 1;
    return a;
}

Animation Animation::repeatForever(bool autoreverses) const { return repeatCount(-1, autoreverses); }

Animation Animation::repeatCount(int count, bool autoreverses) const
{
    Animation a = *this;
    a.m_repeats = count;
    a.m_autoreverses = autoreverses;
    return a;
}

double Animation::springValue(double t) const
{
    const double w0 = 2 * std::numbers::pi / m_response;
    const double z = m_damping;
    if (z < 1) {
        const double wd = w0 * std::sqrt(1 - z * z);
        return 1 - std::exp(-z * w0 * t) * (std::cos(wd * t) + (z * w0 / wd) * std::sin(wd * t));
    }
    if (z == 1)
        return 1 - std::exp(-w0 * t) * (1 + w0 * t);
    const double s = std::sqrt(z * z - 1);
    const double r1 = -w0 * (z - s), r2 = -w0 * (z + s);
    return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

double Animation::duration() const
{
    return m_curve == Curve::Spring ? m_settle : m_duration;
}

double Animation::curveProgress(double t) const
{
    switch (m_curve) {
    case Curve::Spring:
        return springValue(t);
    case Curve::Linear:
        return m_duration <= 0 ? 1.0 : std::clamp(t / m_duration, 0.0, 1.0);
    case Curve::Bezier:
        break;
    }
    if (m_duration <= 0)
        return 1.0;
    const double x = std::clamp(t / m_duration, 0.0, 1.0);
    // Newton steps on x(s) = x, then bisection if the slope is too flat.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double err = bezier(s, m_x1, m_x2) - x;
        const double slope = bezierSlope(s, m_x1, m_x2);
        if (std::abs(err) < 1e-7)
            return bezier(s, m_y1, m_y2);
        if (std::abs(slope) < 1e-6)
            break;
        s = std::clamp(s - err / slope, 0.0, 1.0);
    }
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 40; ++i) {
        const double v = bezier(s, m_x1, m_x2);
        if (std::abs(v - x) < 1e-7)
            break;
        (v < x ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return bezier(s, m_y1, m_y2);
}

double Animation::progress(double elapsed) const
{
    const double t = (elapsed - m_delay) * m_speed;
    if (t <= 0)
        return 0;
    const double run = duration();
    if (m_repeats == 1 || run <= 0)
        return curveProgress(t);
    const double cycles = std::floor(t / run);
    if (m_repeats > 0 && cycles >= m_repeats) {
        const bool reversedEnd = m_autoreverses && (m_repeats % 2 == 0);
        return reversedEnd ? 0.0 : 1.0;
    }
    const double p = curveProgress(t - cycles * run);
    const bool backwards = m_autoreverses && (long long)(cycles) % 2 == 1;
    return backwards ? 1 - p : p;
}

bool Animation::isFinished(double elapsed) const
{
    if (m_repeats < 0)
        return false;
    return (elapsed - m_delay) * m_speed >= duration() * std::max(m_repeats, 1);
}

} // namespace tovik::ui
