#include "app/components/bundled_image.h"
#include "app/onboarding/film_palette.h"
#include "app/design/calm_mark.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/onboarding/still_layer.h"
#include "ui/draw/blur.h"
#include "ui/draw/canvas.h"
#include "ui/draw/image_view.h"
#include "ui/draw/paint.h"
#include "ui/draw/pixel_scale.h"
#include "ui/draw/shape.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tovik::onboarding {

using namespace tovik::ui;

namespace {

// The icons the scenes name, where our drawn tiles know the application by a shorter name.
QString drawnIconName(const QString& name)
{
    static const QHash<QString, QString> aliases{{QStringLiteral("GoogleChrome"), QStringLiteral("Chrome")},
                                                 {QStringLiteral("zoom.us"), QStringLiteral("Zoom")}};
    return aliases.value(name, name);
}

// The backdrop's loops, drawn straight onto an opaque image once per pixel size: four broad
// strokes at a few per cent over the whole stage would cost a frame's budget every frame.
QImage loops(QSize pixels, double scale)
{
    static QMutex lock;
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1x%2@%3").arg(pixels.width()).arg(pixels.height()).arg(scale);
    const QMutexLocker held(&lock);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(OB::stage().resolve(ColorScheme::Dark));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const double width = pixels.width() / scale;
        const double height = pixels.height() / scale;
        const double s = std::max(width / 1440, height / 844) * scale;
        p.scale(s, s);
        const auto pen = [](QColor c, double alpha, double w) {
            c.setAlphaF(float(alpha));
            QPen pen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            return pen;
        };
        const QColor text1(241, 243, 243);
        const QColor mint(69, 240, 188);
        QPainterPath wave(QPointF(-160, 640));
        wave.cubicTo(40, 300, 360, 210, 470, 430);
        wave.cubicTo(580, 650, 700, 900, 930, 640);
        wave.cubicTo(1160, 380, 1180, 90, 1600, 170);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(text1, 0.032, 120));
        p.drawPath(wave);
        // The upper halves of two circles: from the left end over the top to the right end.
        const auto upperHalf = [](QPointF c, double r) {
            QPainterPath arc;
            arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180);
            arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180, -180);
            return arc;
        };
        p.setPen(pen(mint, 0.045, 96));
        p.drawPath(upperHalf({1330, 960}, 330));
        p.setPen(pen(text1, 0.028, 84));
        p.drawPath(upperHalf({100, -40}, 300));
        p.setPen(Qt::NoPen);
        QColor dot = mint;
        dot.setAlphaF(0.04f);
        p.setBrush(dot);
        p.drawEllipse(QRectF(1238, 808, 184, 184));
    }
    if (cache.size() > 8)
        cache.clear();
    cache.insert(key, image);
    return image;
}

// The painting behind the wash, blurred once at a small size: a blur of 46 points over a
// whole pane at two pixels a point costs a tenth of a second, and the picture is a soft
// field either way. The pane is about 800 points wide and the painting is shown 1.25 times
// wider, so at 480 pixels across a point is about 0.48 pixels.
std::optional<QImage> blurredPainting()
{
    static QMutex lock;
    static std::optional<QImage> blurred;
    const QMutexLocker held(&lock);
    if (blurred)
        return blurred;
    const std::optional<QImage> art = components::BundledImage::load(QStringLiteral("orvane"), QStringLiteral("jpg"), QStringLiteral("Art"));
    if (!art || art->isNull())
        return std::nullopt; // not kept: a later call looks again
    QImage small = art->scaledToWidth(480, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double pixelsPerPoint = 480.0 / (800 * 1.25);
    gaussianBlur(small, sigmaForRadius(46) * pixelsPerPoint);
    adjustSaturation(small, 1.05);
    blurred = small;
    return blurred;
}

} // namespace

View MintMark()
{
    return design::CalmMark(Images::markShade(), OB::mint()).accessibilityHidden();
}

View TovikTile(double size)
{
    const Shape tile = Shape::roundedRect(size * 0.23);
    return ZStack({
               tile.fill(Paint(LinearGradient{{{Images::tileTop(), 0}, {Images::tileBottom(), 1}}})),
               tile.strokeBorder(Images::tileEdge(), 0.5),
               MintMark().frame(size * 0.58, size * 0.33),
           })
        .frame(size, size)
        .accessibilityHidden();
}

View OBAppIconImage(const QString& name, double size)
{
    std::optional<QImage> icon = components::BundledImage::load(name, QStringLiteral("png"), QStringLiteral("AppIcons"));
    if (!icon && drawnIconName(name) != name)
        icon = components::BundledImage::load(drawnIconName(name), QStringLiteral("png"), QStringLiteral("AppIcons"));
    if (!icon)
        return Shape::roundedRect(0.22 * size).fill(Images::missingIcon()).frame(size, size).accessibilityHidden();
    return ImageView(*icon, {.resizable = true, .mode = ContentMode::Stretch, .highQuality = true}).frame(size, size).accessibilityHidden();
}

View MarkLoops()
{
    return Canvas([](GraphicsContext& g, QSizeF size) {
               if (size.isEmpty())
                   return;
               const double scale = ui::wholePixelScale(g.painter());
               const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
               g.drawImage(loops(pixels, scale), QRectF(QPointF(0, 0), size));
           })
        .allowsHitTesting(false)
        .accessibilityHidden();
}

View OBGalleryWash()
{
    // The whole wash is still: one image per size, copied by every frame of the film.
    return OpaqueStillLayer(QStringLiteral("ob-wash"), [] {
        View painting;
        if (const std::optional<QImage> art = blurredPainting())
            painting = ImageView(*art, {.mode = ContentMode::Fill}).scaleEffect(1.25).opacity(0.92);
        return ZStack({
                   ColorView(OB::warm()),
                   painting,
                   ColorView(Paint(LinearGradient{{{Images::warmShadeTop(), 0},
                                                   {Images::warmShadeMiddle(), 0.45},
                                                   {Images::warmShadeBottom(), 1}}})),
               })
            .clipped();
    });
}

} // namespace tovik::onboarding
