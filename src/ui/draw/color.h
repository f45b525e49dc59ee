#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

namespace tovik::ui {

enum class ColorScheme : std::uint8_t { Light, Dark };

// A colour that may differ between the light and the dark appearance; resolved
// against the environment's scheme when drawn.
class Color {
public:
    Color() = default;
    Color(QColor both) : m_light(both), m_dark(both) {} // NOLINT: a plain colour is a Color
    Color(QColor light, QColor dark) : m_light(light), m_dark(dark) {}

    // "#RRGGBB" (or "#RRGGBBAA") and an opacity, as the palettes give colours.
    static Color hex(const QString& rgb, double opacity = 1.0);
    static Color rgb(int r, int g, int b, double opacity = 1.0);
    static Color white(double opacity = 1.0) { return rgb(255, 255, 255, opacity); }
    static Color black(double opacity = 1.0) { return rgb(0, 0, 0, opacity); }
    static Color clear() { return Color(QColor(0, 0, 0, 0)); }
    static Color dynamic(const Color& light, const Color& dark)
    {
        return Color(light.m_light, dark.m_dark);
    }

    QColor resolve(ColorScheme scheme) const { return scheme == ColorScheme::Dark ? m_dark : m_light; }
    Color opacity(double factor) const;
    // sRGB blend toward another colour by fraction t (0 = this, 1 = other), per scheme.
    Color mix(const Color& other, double t) const;

    bool operator==(const Color&) const = default;

private:
    QColor m_light = QColor(0, 0, 0);
    QColor m_dark = QColor(0, 0, 0);
};

QColor mixColors(const QColor& a, const QColor& b, double t);

} // namespace tovik::ui
