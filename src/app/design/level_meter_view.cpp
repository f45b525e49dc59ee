#include "app/design/level_meter_view.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

#include "app/design/calm.h"
#include "ui/draw/shape.h"

namespace tovik::design {

using namespace tovik::ui;

int litBars(float level)
{
    if (level >= 1)
        return 7;
    return int(std::round(double(std::max(level, 0.0f)) * 7));
}

QString levelPercentText(float level)
{
    return QString::number(int(double(level) * 100)) + QStringLiteral(" percent");
}

View SettingsLevelMeter(float level)
{
    const int lit = litBars(level);
    std::vector<View> bars;
    for (int i = 6; i >= 0; --i) {
        const Color color = i < lit ? Calm::mintBright().opacity((i + 1) * 0.45 / 7 + 0.55) : Calm::track();
        bars.push_back(Shape::capsule().fill(color).frame(18, 3.5));
    }
    return VStack(HAlign::Center, 2.5, std::move(bars))
        .animation(Animation::easeOut(0.08), QVariant(lit))
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(QStringLiteral("Input level"))
        .accessibilityRole(AccessibilityRole::Meter)
        .accessibilityValue(levelPercentText(level))
        .accessibilityRange(int(double(level) * 100), 0, 100, 1);
}

} // namespace tovik::design
