#include "app/onboarding/still_layer.h"

#include "ui/draw/canvas.h"
#include "ui/draw/image_hull.h"
#include "ui/draw/pixel_scale.h"
#include "ui/draw/turned_image.h"
#include "ui/render/offscreen.h"

#include <QHash>
#include <QSet>
#include <QPainter>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <tuple>

namespace tovik::onboarding {

using namespace tovik::ui;

namespace {

// Enough for every still piece of the guide and the film; a window resized again and
// again starts over rather than growing without end.
constexpr qsizetype kMostImages = 128;

// The standard library's lock and condition rather than Qt's: QWaitCondition lets go of a
// QMutex inside QtCore, where ThreadSanitizer does not see it, and reports the next thread
// to take it as locking a held lock.
std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

// Pictures being drawn now by threads that draw for a frame, and the signal that one is done:
// a thread drawing ahead waits for those rather than draw them a second time. A frame's thread
// never waits on one drawing ahead, which runs at the lowest priority: it draws its own.
QSet<QString>& drawing()
{
    static QSet<QString> names;
    return names;
}

std::condition_variable& drawn()
{
    static std::condition_variable done;
    return done;
}

thread_local bool t_drawingAhead = false;
std::atomic<unsigned long long> g_generation{0};

// A kept picture and the part of it that holds anything: a letter of the film's phrase is
// kept in a frame far larger than its ink, and every frame turns the whole image, clear
// pixels and all, through the raster engine's rotated sampling.
struct Kept {
    QImage image;
    QImage ink;    // the pixels of `inked`, cut out
    QRect inked;   // where anything is drawn, with a clear margin; the whole image when most is
};


bool everyPixelOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

Kept kept(QImage image, bool opaque)
{
    // A picture said to be opaque (the wash), and opaque to its edges, is marked so: Qt copies
    // its rows instead of blending each pixel, with the same result.
    if (opaque && image.format() == QImage::Format_ARGB32_Premultiplied && !image.isNull() && everyPixelOpaque(image))
        image.reinterpretAsFormat(QImage::Format_RGB32);
    Kept out{image, image, image.rect()};
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return out;
    const QRect inked = inkedPart(image);
    // Worth a second image only when it leaves out a good part of the first.
    if (!inked.isEmpty() && qint64(inked.width()) * inked.height() < qint64(image.width()) * image.height() * 3 / 4) {
        out.ink = image.copy(inked);
        out.inked = inked;
    }
    return out;
}

QHash<QString, Kept>& cache()
{
    static QHash<QString, Kept> images;
    return images;
}

Kept picture(const QString& key, QSizeF size, double scale, const EdgeInsets& overhang, const std::function<View()>& make,
               const Environment& env, bool opaque = false)
{
    const QString name = QStringLiteral("%1|%2x%3@%4").arg(key).arg(size.width()).arg(size.height()).arg(scale);
    {
        std::unique_lock held(lock());
        for (;;) {
            if (const auto it = cache().constFind(name); it != cache().constEnd())
                return *it;
            if (!t_drawingAhead || !drawing().contains(name))
                break;
            drawn().wait(held);
        }
        if (!t_drawingAhead)
            drawing().insert(name);
    }
    // Whatever way the drawing ends, a thread waiting on it is told.
    const auto told = qScopeGuard([&name] {
        if (t_drawingAhead)
            return;
        const std::lock_guard held(lock());
        drawing().remove(name);
        drawn().notify_all();
    });
    RenderOptions options;
    options.scale = scale;
    const double width = size.width() + overhang.leading + overhang.trailing;
    const double height = size.height() + overhang.top + overhang.bottom;
    options.size = ProposedSize{width, height};
    options.environment = env;
    const Kept image = kept(renderImage(make().frame(size.width(), size.height()).padding(overhang).frame(width, height), options), opaque);
    const std::lock_guard held(lock());
    if (cache().size() >= kMostImages) {
        cache().clear();
        ++g_generation;
    }
    cache().insert(name, image);
    return image;
}

} // namespace

// The clear margin keeps the cut-out's sampling and edges as the whole image's: past the cut,
// a sample or an antialiased edge meets clear pixels either way.
constexpr int kClearMargin = 2;

QRect inkedPart(const QImage& image)
{
    // Each row is read from either end only as far as its first inked pixel: a window's
    // picture is inked almost everywhere, and reading every pixel cost more than drawing it.
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto span = inkedSpan(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width());
        if (!span)
            continue;
        const auto [first, last] = *span;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-kClearMargin, -kClearMargin, kClearMargin, kClearMargin).intersected(image.rect());
}

void releaseStillLayers()
{
    const std::lock_guard held(lock());
    cache().clear();
    ++g_generation;
}

qsizetype keptStillLayers()
{
    const std::lock_guard held(lock());
    return cache().size();
}

unsigned long long stillLayerGeneration()
{
    return g_generation.load();
}

void drawStillsAheadOnThisThread()
{
    t_drawingAhead = true;
}

EdgeInsets shadowReach(double radius, double dx, double dy)
{
    // The blur's Gaussian has a standard deviation of half the radius: three of them.
    const double blur = 1.5 * radius;
    const auto side = [blur](double move) { return std::max(0.0, std::ceil(blur + move)); };
    return {side(-dy), side(-dx), side(dy), side(dx)};
}

namespace {

// Where the inked part lies when the whole image covers `whole`.
QRectF inkedRect(const Kept& image, const QRectF& whole)
{
    const double perX = whole.width() / image.image.width(), perY = whole.height() / image.image.height();
    return QRectF(whole.left() + image.inked.x() * perX, whole.top() + image.inked.y() * perY, image.inked.width() * perX,
                  image.inked.height() * perY);
}

View still(const QString& key, EdgeInsets overhang, std::function<View()> make, bool opaque)
{
    auto body = [key, overhang, make = std::move(make), opaque](GraphicsContext& g, QSizeF size) {
        if (size.isEmpty())
            return;
        const Kept image = picture(key, size, wholePixelScale(g.painter()), overhang, make, g.environment(), opaque);
        const QRectF whole(-overhang.leading, -overhang.top, size.width() + overhang.leading + overhang.trailing,
                           size.height() + overhang.top + overhang.bottom);
        g.drawImage(image.ink, inkedRect(image, whole));
    };
    // The picture is the key's at every size: two frames with the same key draw the same. It
    // reaches no further than its overhang (and a pixel of resampling). On whole pixels it is a
    // plain copy of its image, which a repaint may cut anywhere: a change beside a wash or a
    // headline repaints only around itself, not whole rows of them.
    CanvasInputs inputs(std::tuple(key, overhang));
    const CanvasBounds bounds{.reach = std::max({overhang.top, overhang.leading, overhang.bottom, overhang.trailing, 0.0}) + 1,
                              .exactOnWholePixels = true};
    return (opaque ? OpaqueCanvas(std::move(inputs), 0, bounds, std::move(body)) : Canvas(std::move(inputs), bounds, std::move(body)))
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

} // namespace

View StillLayer(const QString& key, EdgeInsets overhang, std::function<View()> make)
{
    return still(key, overhang, std::move(make), false);
}

View OpaqueStillLayer(const QString& key, std::function<View()> make)
{
    return still(key, {}, std::move(make), true);
}

namespace {

// Where the swung picture can draw, in the frame's points: the frame's corners scaled about
// the anchor, turned and projected as the turn draws them, out to whole points and a point
// more for the antialiased edges.
QRectF swungBounds(QSizeF size, double scale, UnitPoint anchor, double degrees)
{
    const QRectF frame(QPointF(0, 0), size);
    const QPointF a = anchor.in(frame);
    const UprightTurn turn{size.width() / 2, size.height() / 2, degrees, std::max(size.width(), size.height())};
    const double theta = degrees * M_PI / 180, c = std::cos(theta), s = std::sin(theta);
    double left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (const QPointF corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        const QPointF p = a + (corner - a) * std::max(scale, 0.0);
        const double x = p.x() - turn.axisX;
        const double k = turn.eye / std::max(turn.eye + s * x, 1e-3);
        const QPointF shown(turn.axisX + c * x * k, turn.axisY + (p.y() - turn.axisY) * k);
        left = first ? shown.x() : std::min(left, shown.x());
        right = first ? shown.x() : std::max(right, shown.x());
        top = first ? shown.y() : std::min(top, shown.y());
        bottom = first ? shown.y() : std::max(bottom, shown.y());
        first = false;
    }
    return QRectF(QPointF(std::floor(left) - 1, std::floor(top) - 1), QPointF(std::ceil(right) + 1, std::ceil(bottom) + 1));
}

} // namespace

View SwungStillLayer(const QString& key, std::function<View()> make, QSizeF size, double scale, UnitPoint anchor, double degrees)
{
    // The canvas covers where the turned picture goes, not the frame: a swing repaints around
    // the window as it stands in each frame, its near side reaching far and its far side not.
    const QRectF drawn = swungBounds(size, scale, anchor, degrees);
    auto body = [key, make = std::move(make), size, scale, anchor, degrees, drawn](GraphicsContext& g, QSizeF) {
        if (size.isEmpty() || scale <= 0)
            return;
        g.translate(-drawn.left(), -drawn.top());
        const QRectF frame(QPointF(0, 0), size);
        const Kept image = picture(key, size, wholePixelScale(g.painter()), {}, make, g.environment());
        const QRectF inked = inkedRect(image, frame);
        const QPointF a = anchor.in(frame);
        const QRectF rect(a.x() + (inked.left() - a.x()) * scale, a.y() + (inked.top() - a.y()) * scale, inked.width() * scale,
                          inked.height() * scale);
        if (std::fmod(degrees, 360.0) == 0) {
            g.drawImage(image.ink, rect);
            return;
        }
        const UprightTurn turn{size.width() / 2, size.height() / 2, degrees, std::max(size.width(), size.height())};
        drawTurnedImage(g.painter(), image.ink, rect, turn);
    };
    return Canvas(CanvasInputs(std::tuple(key, scale, anchor, degrees)), CanvasBounds{.reach = 1}, std::move(body))
        .frame(drawn.width(), drawn.height())
        .padding(EdgeInsets{drawn.top(), drawn.left(), size.height() - drawn.bottom(), size.width() - drawn.right()})
        .frame(size.width(), size.height())
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

View StillSweep(const QString& underKey, std::function<View()> under, const QString& overKey, std::function<View()> over, QRectF part)
{
    auto body = [=](GraphicsContext& g, QSizeF size) {
        const QRectF frame(QPointF(0, 0), size);
        if (size.isEmpty())
            return;
        const double scale = wholePixelScale(g.painter());
        g.drawImage(picture(underKey, size, scale, {}, under, g.environment()).image, frame);
        const QRectF shown = part.intersected(frame);
        if (shown.isEmpty())
            return;
        // An antialiased fill of the part with the other look as its texture, pixel for pixel:
        // its edges blend the two looks by how much of a pixel they cover, as a shape drawn
        // there would.
        const QImage top = picture(overKey, size, scale, {}, over, g.environment()).image;
        QBrush brush(top);
        brush.setTransform(QTransform::fromScale(size.width() / top.width(), size.height() / top.height()));
        g.painter().fillRect(shown, brush);
    };
    return Canvas(CanvasInputs(std::tuple(underKey, overKey, part)), std::move(body)).allowsHitTesting(false).accessibilityHidden(true);
}

} // namespace tovik::onboarding
