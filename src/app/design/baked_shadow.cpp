#include "app/design/baked_shadow.h"

#include "ui/draw/blur.h"
#include "ui/draw/canvas.h"
#include "ui/draw/pixel_scale.h"
#include "ui/draw/shape.h"
#include "ui/render/fast_paths.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace tovik {

using namespace tovik::ui;

namespace {

// The rounded rectangle (an ellipse for a negative corner radius) at `margin` points in
// from the top-left corner of an image of pixels, filled and blurred.
QImage blurredShape(QSize pixels, QSizeF size, double scale, double margin, double cornerRadius, double radius,
                    const QColor& color)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const QRectF shape(margin, margin, size.width(), size.height());
        if (cornerRadius < 0)
            p.drawEllipse(shape);
        else
            p.drawRoundedRect(shape, cornerRadius, cornerRadius);
    }
    gaussianBlur(image, sigmaForRadius(radius) * scale);
    return image;
}

// A run of identical pixel rows (or columns) in the middle of a rounded rectangle along one
// axis, and the pixels the blur's three boxes reach: rows of the blurred image farther than
// that reach from both ends of the run are identical too.
struct Straight {
    int first = 0; // the first pixel of the run
    int length = 0;
};

Straight straight(double margin, double length, double cornerRadius, double scale)
{
    // One pixel in from where the corners end, so that no row the curve touches is counted.
    const int first = int(std::ceil((margin + cornerRadius) * scale)) + 1;
    const int last = int(std::floor((margin + length - cornerRadius) * scale)) - 1;
    return {first, std::max(0, last - first)};
}

// The same image, the pixel row and column at `at` repeated `extra` more times.
QImage widened(const QImage& small, QPoint at, QSize extra)
{
    QImage out(small.width() + extra.width(), small.height() + extra.height(), QImage::Format_ARGB32_Premultiplied);
    const int w = small.width();
    for (int y = 0; y < out.height(); ++y) {
        const int from = y < at.y() ? y : (y <= at.y() + extra.height() ? at.y() : y - extra.height());
        const auto* src = reinterpret_cast<const quint32*>(small.constScanLine(from));
        auto* dst = reinterpret_cast<quint32*>(out.scanLine(y));
        std::copy_n(src, at.x(), dst);
        std::fill_n(dst + at.x(), extra.width() + 1, src[at.x()]);
        std::copy_n(src + at.x() + 1, w - at.x() - 1, dst + at.x() + extra.width() + 1);
    }
    return out;
}

// The pieces of a baked shadow to draw: the whole image, or the four bands around the
// part an opaque card hides, each with its place in the image's pixels.
struct Pieces {
    QImage source; // the bands show its pixels, not copies of them
    QList<std::pair<QImage, QRect>> bands;
};

// A part of an image that reads the image's own pixels (copying the bands of a large
// shadow cost a first frame milliseconds); valid while the image is kept.
QImage part(const QImage& image, const QRect& rect)
{
    const uchar* first = image.constBits() + qsizetype(rect.top()) * image.bytesPerLine() + qsizetype(rect.left()) * 4;
    return QImage(first, rect.width(), rect.height(), image.bytesPerLine(), image.format());
}

// The part of `rect` holding any pixel that is not fully transparent: a blur's far edge rounds
// to nothing, and drawing nothing still costs a blend of every pixel.
QRect drawnPart(const QImage& image, const QRect& rect)
{
    const auto rowDrawn = [&](int y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        return std::any_of(line + rect.left(), line + rect.right() + 1, [](QRgb p) { return qAlpha(p) != 0; });
    };
    const auto columnDrawn = [&](int x, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            if (qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) != 0)
                return true;
        return false;
    };
    int top = rect.top(), bottom = rect.bottom();
    while (top <= bottom && !rowDrawn(top))
        ++top;
    while (bottom >= top && !rowDrawn(bottom))
        --bottom;
    if (top > bottom)
        return {};
    int left = rect.left(), right = rect.right();
    while (left <= right && !columnDrawn(left, top, bottom))
        ++left;
    while (right >= left && !columnDrawn(right, top, bottom))
        --right;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

Pieces pieces(const QImage& image, QSizeF size, double scale, double cornerRadius, double margin, double dx, double dy,
              bool underOpaque, bool onGrid)
{
    static QMutex lock;
    static QHash<QString, Pieces> cache;
    const QRect whole = image.rect();
    if (!underOpaque || cornerRadius < 0) {
        const QString key = QStringLiteral("%1|whole").arg(image.cacheKey());
        const QMutexLocker held(&lock);
        if (const auto it = cache.constFind(key); it != cache.constEnd())
            return *it;
        Pieces out{image, {}};
        if (const QRect drawn = drawnPart(image, whole); !drawn.isEmpty())
            out.bands.append({part(image, drawn), drawn});
        if (cache.size() > 32)
            cache.clear();
        cache.insert(key, out);
        return out;
    }
    // What the card hides, in whole pixels of the image. When the image's pixels are the
    // device's, every pixel the card covers fully but its corners' squares (a continuous corner
    // bends along 1.6 times its radius): a cross of two bars, so that under the card only the
    // corners are drawn. An image that is resampled as it is drawn blends its pieces' edges, so
    // there they stay where the card hides them: its rectangle less a corner radius all round.
    QRect across, down;
    if (onGrid) {
        const QRectF card(QPointF(margin - dx, margin - dy) * scale, size * scale);
        const double bend = std::min(1.6 * cornerRadius, std::min(size.width(), size.height()) / 2) * scale;
        const auto inside = [](double from, double to) {
            return std::pair{int(std::ceil(from - 1e-6)), int(std::floor(to + 1e-6)) - 1};
        };
        const auto [left, right] = inside(card.left(), card.right());
        const auto [top, bottom] = inside(card.top(), card.bottom());
        const auto [bentLeft, bentRight] = inside(card.left() + bend, card.right() - bend);
        const auto [bentTop, bentBottom] = inside(card.top() + bend, card.bottom() - bend);
        across = QRect(QPoint(left, bentTop), QPoint(right, bentBottom)).intersected(whole);
        down = QRect(QPoint(bentLeft, top), QPoint(bentRight, bottom)).intersected(whole);
    } else {
        const double c = cornerRadius;
        const int left = int(std::ceil((margin - dx + c) * scale));
        const int top = int(std::ceil((margin - dy + c) * scale));
        const int right = int(std::floor((margin - dx + size.width() - c) * scale));
        const int bottom = int(std::floor((margin - dy + size.height() - c) * scale));
        across = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(whole);
    }
    if (across.isEmpty() && down.isEmpty())
        return {image, {{image, whole}}};
    const QString key = QStringLiteral("%1|%2x%3|%4,%5,%6,%7|%8,%9,%10,%11")
                            .arg(image.cacheKey())
                            .arg(whole.width())
                            .arg(whole.height())
                            .arg(across.left())
                            .arg(across.top())
                            .arg(across.width())
                            .arg(across.height())
                            .arg(down.left())
                            .arg(down.top())
                            .arg(down.width())
                            .arg(down.height());
    const QMutexLocker held(&lock);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    Pieces out{image, {}};
    QList<QRect> bands;
    if (down.isEmpty()) {
        // Around one rectangle, in this order: a resampled image's pieces overlap by their
        // blended edges, and the order they are laid in is in those pixels.
        const QRect& hidden = across;
        bands = {QRect(0, 0, whole.width(), hidden.top()),
                 QRect(0, hidden.bottom() + 1, whole.width(), whole.height() - hidden.bottom() - 1),
                 QRect(0, hidden.top(), hidden.left(), hidden.height()),
                 QRect(hidden.right() + 1, hidden.top(), whole.width() - hidden.right() - 1, hidden.height())};
    } else {
        const QRegion shown = QRegion(whole).subtracted(QRegion(across)).subtracted(QRegion(down));
        bands = QList<QRect>(shown.begin(), shown.end());
    }
    for (const QRect& band : bands)
        if (!band.isEmpty())
            if (const QRect drawn = drawnPart(image, band); !drawn.isEmpty())
                out.bands.append({part(image, drawn), drawn});
    if (cache.size() > 32)
        cache.clear();
    cache.insert(key, out);
    return out;
}

} // namespace

QImage bakedShadowImage(QSizeF size, double scale, double cornerRadius, double radius, const QColor& color)
{
    static QMutex lock;
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1x%2@%3/%4/%5/%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(scale)
                            .arg(cornerRadius)
                            .arg(radius)
                            .arg(color.rgba());
    const QMutexLocker held(&lock);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const double margin = 2 * radius;
    const QSize pixels(int(std::ceil((size.width() + 2 * margin) * scale)), int(std::ceil((size.height() + 2 * margin) * scale)));
    QImage image;
    if (cornerRadius < 0) {
        image = blurredShape(pixels, size, scale, margin, cornerRadius, radius, color);
    } else {
        // The blur of a long straight edge is the same all along it: a rounded rectangle
        // is blurred at the least size that keeps its corners and a short straight run
        // between them (shortened by whole pixels, so its edges fall on the pixels as
        // before), and the middle of that run is repeated. The result is the large blur's
        // to the bit, for a fraction of its work.
        const int reach = int(std::ceil(3 * sigmaForRadius(radius) * scale)) + 3;
        const Straight across = straight(margin, size.width(), cornerRadius, scale);
        const Straight down = straight(margin, size.height(), cornerRadius, scale);
        const int keep = 2 * reach + 2;
        const QSize cut(std::max(0, across.length - keep), std::max(0, down.length - keep));
        const QImage small = blurredShape(pixels - cut, size - QSizeF(cut) / scale, scale, margin, cornerRadius, radius, color);
        image = cut == QSize(0, 0) ? small
                                   : widened(small, QPoint(cut.width() ? across.first + reach : 0, cut.height() ? down.first + reach : 0), cut);
    }
    if (cache.size() > 32)
        cache.clear();
    cache.insert(key, image);
    return image;
}

View BakedShadow(double cornerRadius, double radius, const Color& color, double dx, double dy, bool underOpaque)
{
    // The plain drawing: the kit's shadow of the shape, the shape itself a point inside the
    // card that hides it, so that none of it shows at the card's edge.
    if (!fastPathOn(FastPath::bakedShadows)) {
        const Shape shape = cornerRadius < 0 ? Shape::circle() : Shape::roundedRect(cornerRadius);
        return shape.fill(Color::black()).padding(1).shadow(color, radius, dx, dy).allowsHitTesting(false).accessibilityHidden(true);
    }
    // It draws from nothing but these (its size and place are compared apart), so a frame
    // compares them instead of recording the drawing again.
    return Canvas(CanvasInputs(std::tuple(cornerRadius, radius, color, dx, dy, underOpaque)), [=](GraphicsContext& g, QSizeF size) {
               // Whole pixel scales only: a view scaled or turned while it animates reuses the image.
               const QTransform t = g.painter().deviceTransform();
               const double scale = wholePixelScale(g.painter());
               const QColor c = color.resolve(g.environment().colorScheme);
               const QImage image = bakedShadowImage(size, scale, cornerRadius, radius, c);
               const double margin = 2 * radius;
               const QPointF origin(dx - margin, dy - margin);
               // Whether the image's pixels fall on the device's, so that the card's outline
               // crosses the same pixels in both.
               const QPointF device = t.map(origin);
               const bool onGrid = t.type() <= QTransform::TxScale && std::abs(t.m11() - scale) < 1e-9 && std::abs(t.m22() - scale) < 1e-9 &&
                                   std::abs(device.x() - std::round(device.x())) < 1e-6 && std::abs(device.y() - std::round(device.y())) < 1e-6;
               for (const auto& [band, at] : pieces(image, size, scale, cornerRadius, margin, dx, dy, underOpaque, onGrid).bands)
                   g.drawImage(band, QRectF(origin + QPointF(at.topLeft()) / scale, QSizeF(at.size()) / scale));
           })
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

} // namespace tovik
