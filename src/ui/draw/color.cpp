#include "ui/draw/color.h"

#include <algorithm>

namespace tovik::ui {

Color Color::hex(const QString& rgb, double opacity)
{
    QString digits = rgb.startsWith(u'#') ? rgb.mid(1) : rgb;
    bool ok = false;
    const uint value = digits.left(6).toUInt(&ok, 16);
    QColor c(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
    double alpha = opacity;
    if (digits.size() == 8)
        alpha *= digits.mid(6, 2).toUInt(&ok, 16) / 255.0;
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return Color(c);
}

Color Color::rgb(int r, int g, int b, double opacity)
{
    QColor c(r, g, b);
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return Color(c);
}

Color Color::opacity(double factor) const
{
    auto scaled = [factor](QColor c) {
        c.setAlphaF(float(std::clamp(c.alphaF() * factor, 0.0, 1.0)));
        return c;
    };
    return Color(scaled(m_light), scaled(m_dark));
}

QColor mixColors(const QColor& a, const QColor& b, double t)
{
    auto lerp = [t](float x, float y) { return float(x + (y - x) * t); };
    QColor c;
    c.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
              lerp(a.alphaF(), b.alphaF()));
    return c;
}

Color Color::mix(const Color& other, double t) const
{
    return Color(mixColors(m_light, other.m_light, t), mixColors(m_dark, other.m_dark, t));
}

} // namespace tovik::ui
