#pragma once

#include "app/pill/pill_easing.h"
#include "core/concurrency/main_timer.h"

#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

namespace tovik {

// Moves a panel's frame and opacity over a span of seconds on the program's clock, 60
// times a second, then calls back. A new run on the same animation replaces the old one.
class PanelAnimation {
public:
    void run(QWidget* panel, QRect from, QRect to, double fromAlpha, double toAlpha, double duration, CubicBezier curve,
             std::function<void()> done);
    // Moves the frame only; the opacity stays.
    void move(QWidget* panel, QRect to, double duration, CubicBezier curve, std::function<void()> done);
    void stop() { m_timer.invalidate(); }
    bool running() const { return m_timer.isValid(); }

private:
    MainTimer m_timer;
};

} // namespace tovik
