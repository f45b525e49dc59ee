#include "app/design/duzazur_menu_bar.h"

#include "app/design/duzazur_geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik::DuzazurMenuBar {

namespace {

// The tray glyph's light ink and the dark edge under it (110 of 255).
constexpr QRgb kGlyphInk = qRgb(0xF5, 0xF5, 0xF5);
constexpr QRgb kGlyphEdge = qRgba(0, 0, 0, 110);

// The images sit a little lower than the square's centre.
constexpr double nudgeY = 0.12;

// Design units into a square of `side` pixels, moved down by the nudge.
QTransform fit(double side, double scale)
{
    QTransform t;
    t.translate(0, nudgeY * scale);
    t.scale(side / 100, side / 100);
    return t;
}

} // namespace

Look idleLook()
{
    return {0, 1, 1};
}

Look listeningLook()
{
    return {1, 1, 1};
}

QList<Look> processingLooks()
{
    QList<Look> looks;
    for (int i = 0; i < 8; ++i)
        looks.append({0, 1 + 0.2 * std::sin(2 * std::numbers::pi * i / 8), 0.4});
    return looks;
}

QImage image(const Look& look, double scale, const QColor& color)
{
    const int side = int(std::lround(pointSize * scale));
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setTransform(fit(side, scale));
    QColor arcColor = color;
    arcColor.setAlphaF(color.alphaF() * look.arcAlpha);
    painter.fillPath(DuzazurGeometry::arc(true, 1, look.swell), arcColor);
    painter.fillPath(DuzazurGeometry::dot(true, look.dotScale), color);
    return out;
}

QIcon icon(const Look& look)
{
    QIcon out;
    for (const double scale : {1.0, 2.0}) {
        // A dark copy one pixel wider all round under the light glyph: an edge that keeps the
        // glyph visible whatever the panel's colour.
        const QImage glyph = image(look, scale, QColor::fromRgb(kGlyphInk));
        const QImage edge = image(look, scale, QColor::fromRgba(kGlyphEdge));
        QImage composed(glyph.size(), QImage::Format_ARGB32_Premultiplied);
        composed.fill(Qt::transparent);
        QPainter painter(&composed);
        const int spread = int(scale);
        for (int dx = -spread; dx <= spread; dx += spread)
            for (int dy = -spread; dy <= spread; dy += spread)
                if (dx != 0 || dy != 0)
                    painter.drawImage(QPoint(dx, dy), edge);
        painter.drawImage(QPoint(0, 0), glyph);
        painter.end();
        // Added as 18 and 36 pixel sizes: a panel that reads sizes over D-Bus is offered both,
        // and a high-density screen picks the larger.
        out.addPixmap(QPixmap::fromImage(composed));
    }
    return out;
}

} // namespace tovik::DuzazurMenuBar
