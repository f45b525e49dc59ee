#include "app/components/drawn_art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

namespace tovik::components {

namespace {

struct Tile {
    const char* name;
    QRgb top;
    QRgb bottom;
    const char* letters;
};

// One tile per app name: two colours and the letters on it. Plain lettered tiles of
// our own, standing in for the applications' marks.
constexpr std::array tiles{
    Tile{"Gmail", 0xF2F2F0, 0xD9D9D6, "M"},     Tile{"WhatsApp", 0x4BD66E, 0x1E9E48, "W"},
    Tile{"Outlook", 0x2A8BE0, 0x135CB0, "O"},   Tile{"LinkedIn", 0x2B7BC0, 0x145A93, "in"},
    Tile{"Notion", 0xFAFAF8, 0xE3E3E0, "N"},    Tile{"ChatGPT", 0x2E2E2E, 0x111111, "G"},
    Tile{"Claude", 0xE5916A, 0xC8643C, "C"},    Tile{"Slack", 0x5B2D62, 0x3B1740, "S"},
    Tile{"Teams", 0x6B6FD6, 0x4449A8, "T"},     Tile{"Discord", 0x7280F5, 0x4F5BD5, "D"},
    Tile{"Telegram", 0x3FB1EC, 0x1E88C8, "T"},  Tile{"Instagram", 0xE0507A, 0x9B3FC2, "I"},
    Tile{"Zoom", 0x3A8DFF, 0x1563D8, "Z"},      Tile{"Mail", 0x4FB2FF, 0x1B70E6, "@"},
    Tile{"Messages", 0x62E07A, 0x23B34A, "…"},  Tile{"Notes", 0xFFD95A, 0xF2B91C, "N"},
    Tile{"Terminal", 0x3A3D40, 0x1C1E20, ">_"}, Tile{"Firefox", 0xFF9A3D, 0xE0462F, "F"},
    Tile{"Chrome", 0xF4F4F2, 0xDADAD6, "C"},    Tile{"Code", 0x2F9AE8, 0x1668B4, "{}"},
    Tile{"Mousepad", 0x8AA4B8, 0x5D778C, "M"},
};

// The letters: dark on a light tile, white on the others.
constexpr QRgb darkLetters = 0x282C30;
constexpr QRgb lightLetters = 0xFFFFFF;

bool lightTile(const Tile& t)
{
    const QColor c(t.top);
    return c.lightness() > 200;
}

QImage tile(const Tile& t)
{
    constexpr int side = 256;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, side);
    fill.setColorAt(0, QColor(t.top));
    fill.setColorAt(1, QColor(t.bottom));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(8, 8, side - 16, side - 16), 56, 56);
    p.fillPath(shape, fill);
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(QString::fromUtf8(t.letters).size() > 1 ? 96 : 132);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(QColor(lightTile(t) ? darkLetters : lightLetters));
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QString::fromUtf8(t.letters));
    return image;
}

struct Blob {
    double x, y, r; // fractions of the width
    QRgb colour;
};

// A soft field of light blobs on a dark ground; the banners blur it further.
QImage field(QRgb ground, std::initializer_list<Blob> blobs)
{
    constexpr int w = 960;
    constexpr int h = 540;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(ground));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Blob& b : blobs) {
        QRadialGradient g(QPointF(b.x * w, b.y * h), b.r * w);
        QColor c(b.colour);
        g.setColorAt(0, c);
        c.setAlpha(110);
        g.setColorAt(0.5, c);
        c.setAlpha(0);
        g.setColorAt(1, c);
        p.fillRect(image.rect(), g);
    }
    return image;
}

QImage art(const QString& name)
{
    if (name == QLatin1String("orvane"))
        return field(0x2A1D15, {{0.78, 0.25, 0.45, 0xE0782E}, {0.55, 0.7, 0.4, 0x8C3A1C}, {0.1, 0.75, 0.35, 0x3E5A4A},
                                {0.95, 0.8, 0.3, 0xF2B35A}, {0.3, 0.2, 0.3, 0x6A3A2A}});
    if (name == QLatin1String("violet"))
        return field(0x1C1328, {{0.2, 0.6, 0.45, 0x7B45C8}, {0.7, 0.3, 0.4, 0xC0509A}, {0.9, 0.85, 0.3, 0x3D5BD0},
                                {0.45, 0.15, 0.25, 0xE0A0E8}});
    if (name == QLatin1String("ostrel"))
        return field(0x10201E, {{0.3, 0.4, 0.45, 0x1F8A78}, {0.75, 0.2, 0.35, 0x5FC9A8}, {0.55, 0.95, 0.45, 0x2E6E9A},
                                {0.05, 0.8, 0.3, 0xB8D86A}});
    if (name == QLatin1String("why"))
        return field(0x1A1A22, {{0.5, 0.1, 0.45, 0xE8C26A}, {0.15, 0.6, 0.35, 0x5A7AD8}, {0.85, 0.7, 0.4, 0xD0607A}});
    return {};
}

} // namespace

QImage drawnArt(const QString& folder, const QString& name)
{
    if (folder == QLatin1String("AppIcons")) {
        for (const Tile& t : tiles)
            if (name == QLatin1String(t.name))
                return tile(t);
        return {};
    }
    if (folder == QLatin1String("Art"))
        return art(name);
    return {};
}

QStringList drawnArtNames(const QString& folder)
{
    QStringList names;
    if (folder == QLatin1String("AppIcons"))
        for (const Tile& t : tiles)
            names << QLatin1String(t.name);
    if (folder == QLatin1String("Art"))
        names << QStringLiteral("orvane") << QStringLiteral("violet") << QStringLiteral("ostrel") << QStringLiteral("why");
    return names;
}

} // namespace tovik::components
