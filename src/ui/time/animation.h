#pragma once

#include <cstdint>

namespace tovik::ui {

// A timing curve as the Parts name them: eased curves with a duration, cubic
// Béziers, and springs given by response and damping fraction (mass 1, stiffness
// (2π/response)², damping 4π·ζ/response). progress() maps elapsed seconds to the
// fraction of the change shown, which a spring may overshoot.
class Animation {
public:
    enum class Curve : std::uint8_t { Linear, Bezier, Spring };

    static Animation linear(double duration);
    static Animation easeIn(double duration);
    static Animation easeOut(double duration);
    static Animation easeInOut(double duration);
    static Animation timingCurve(double x1, double y1, double x2, double y2, double duration);
    static Animation spring(double response, double dampingFraction);

    Animation delay(double seconds) const;
    Animation speed(double factor) const;
    Animation repeatForever(bool autoreverses = true) const;
    Animation repeatCount(int count, bool autoreverses = true) const;

    double progress(double elapsed) const;
    bool isFinished(double elapsed) const;
    // Seconds one run of the curve takes (a spring: until it rests within a thousandth).
    double duration() const;
    Curve curve() const { return m_curve; }

    bool operator==(const Animation&) const = default;

private:
    double curveProgress(double t) const;
    double springValue(double t) const;

    Curve m_curve = Curve::Linear;
    double m_duration = 0.35;
    double m_x1 = 0, m_y1 = 0, m_x2 = 1, m_y2 = 1;
    double m_response = 0.55, m_damping = 0.825;
    double m_settle = 0;
    double m_delay = 0;
    double m_speed = 1;
    int m_repeats = 1; // -1: for ever
    bool m_autoreverses = false;
};

// The animation a state change runs under, as withAnimation sets it.
struct Transaction {
    const Animation* animation = nullptr;
};

} // namespace tovik::ui
