#include "app/seal_art/seal_view.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "app/design/typography.h"
#include "core/concurrency/pool_start.h"
#include "ui/draw/image_cache.h"
#include "ui/render/fast_paths.h"

namespace tovik::seal_art {

using namespace tovik::ui;

SealView SealView::of(const BadgeState& state, double size)
{
    QString label;
    if (!state.earned() && state.badge.secret())
        label = QStringLiteral("Secret seal");
    else
        label = state.badge.title + (state.earned() ? QString() : QStringLiteral(", not yet"));
    return {state.id(), state.earned(), size, label};
}

namespace {

// A seal's picture being drawn ahead, on a worker, for a page about to show it. Whoever needs
// it first draws it: the worker, or the painter, which does not wait for a pool it may be
// the only thread of; the other waits for that drawing.
struct Drawing {
    std::mutex mutex;
    std::condition_variable done;
    bool started = false;
    bool finished = false;
    QImage image;
};

// A seal's picture never changes: each one is drawn once per pixel size and kept, so
// that a page of seals, a hover or a card's frame costs an image copy.
struct Pictures {
    // A whole cabinet of seals at two device pixels a point, with room for a card's.
    ImageCache made{24 << 20};
    std::mutex mutex;
    QHash<QString, std::shared_ptr<Drawing>> drawing;
};

Pictures& pictures()
{
    static auto* kept = new Pictures; // outlives the pool's last drawing ahead, at exit too
    return *kept;
}

QString keyOf(const QString& id, bool earned, QSize pixels)
{
    return id + u'|' + QString::number(int(earned)) + u'|' + QString::number(pixels.width()) + u'x' +
           QString::number(pixels.height());
}

QImage drawn(const QString& id, bool earned, QSize pixels, double scale, const Environment& env)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    GraphicsContext context(painter, scale, env);
    drawSeal(context, id, earned, QSizeF(pixels) / scale);
    return image;
}

// The drawing's picture: drawn here unless it has been started elsewhere, then waited for.
QImage take(Drawing& drawing, const QString& key, const std::function<QImage()>& draw)
{
    {
        std::unique_lock lock(drawing.mutex);
        if (drawing.started) {
            drawing.done.wait(lock, [&drawing] { return drawing.finished; });
            return drawing.image;
        }
        drawing.started = true;
    }
    QImage image = draw();
    Pictures& kept = pictures();
    kept.made.insert(key, image);
    {
        // Only this drawing: one started ahead meanwhile by another caller finishes on its own.
        const std::lock_guard lock(kept.mutex);
        if (const auto it = kept.drawing.constFind(key); it != kept.drawing.constEnd() && it->get() == &drawing)
            kept.drawing.erase(it);
    }
    {
        const std::lock_guard lock(drawing.mutex);
        drawing.image = image;
        drawing.finished = true;
    }
    drawing.done.notify_all();
    return image;
}

// The device pixels of a seal's picture: what the view draws it into and what is drawn ahead.
QSize pixelsOf(QSizeF points, double scale)
{
    return {qRound(points.width() * scale), qRound(points.height() * scale)};
}

// Starts drawing a seal's picture on a worker at the scale of the screen the window most
// likely shows on, unless it is kept or being drawn: a page of seals built on the main thread
// finds them drawn, side by side on other cores, when it paints.
void drawAhead(const QString& id, bool earned, double points)
{
    if (!fastPathOn(FastPath::sealsAhead))
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = std::max(1.0, screen ? screen->devicePixelRatio() : 1.0);
    const QSize pixels = pixelsOf(QSizeF(points, points), scale);
    if (pixels.isEmpty())
        return;
    const QString key = keyOf(id, earned, pixels);
    Pictures& kept = pictures();
    if (kept.made.find(key))
        return;
    auto drawing = std::make_shared<Drawing>();
    {
        const std::lock_guard lock(kept.mutex);
        if (kept.drawing.contains(key))
            return;
        kept.drawing.insert(key, drawing);
    }
    startOnPool(*QThreadPool::globalInstance(), [drawing, key, id, earned, pixels, scale] {
        take(*drawing, key, [&] { return drawn(id, earned, pixels, scale, Environment()); });
    });
}

} // namespace

QImage sealImage(const QString& id, bool earned, QSize pixels, double scale, const Environment& env)
{
    Pictures& kept = pictures();
    const QString key = keyOf(id, earned, pixels);
    if (std::optional<QImage> hit = kept.made.find(key))
        return *hit;
    std::shared_ptr<Drawing> drawing;
    {
        const std::lock_guard lock(kept.mutex);
        drawing = kept.drawing.value(key);
    }
    if (!drawing)
        drawing = std::make_shared<Drawing>(); // drawn here, none waiting for it
    return take(*drawing, key, [&] { return drawn(id, earned, pixels, scale, env); });
}

View SealView::body() const
{
    const QString seal = id;
    const bool isEarned = earned;
    drawAhead(seal, isEarned, size);
    // The picture is the seal's alone: compared by what it shows, never recorded (a
    // recording at one point a pixel would draw every seal again at that size).
    return Canvas(CanvasInputs(std::tuple(seal, isEarned)), [seal, isEarned](GraphicsContext& g, QSizeF area) {
               const QTransform& t = g.painter().combinedTransform();
               const double scale = std::max(1.0, std::hypot(t.m11(), t.m12()));
               const QSize pixels = pixelsOf(area, scale);
               if (pixels.isEmpty())
                   return;
               g.drawImage(sealImage(seal, isEarned, pixels, scale, g.environment()), QRectF(QPointF(), area));
           })
        .frame(size, size)
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(label)
        .accessibilityAddTraits(Trait::Image);
}

namespace {

struct Letter {
    QPainterPath outline; // centred on x = 0, its baseline on y = 0
    double width = 0;
};

QStringList graphemes(const QString& text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

} // namespace

View SealRing::body() const
{
    const SealRing ring = *this;
    return Canvas(CanvasInputs(std::tuple(ring.text, ring.color, ring.radius, ring.fontSize, ring.tracking)),
                  [ring](GraphicsContext& g, QSizeF area) {
               QStringList pieces;
               for (const QString& piece : ring.text.split(separator)) {
                   const QString trimmed = piece.trimmed();
                   if (!trimmed.isEmpty())
                       pieces.append(trimmed);
               }
               if (pieces.isEmpty() || ring.radius <= 0)
                   return;
               const double circumference = 2 * M_PI * ring.radius;
               const Font font = design::Fonts::ui(ring.fontSize, FontWeight::Bold);
               const QFont outlines = font.qfont();
               QHash<QString, Letter> measured;
               const auto letter = [&](const QString& c) -> const Letter& {
                   auto it = measured.find(c);
                   if (it == measured.end()) {
                       Letter l;
                       l.width = g.resolve(StyledText(c).font(font).color(ring.color)).size().width();
                       l.outline.addText(QPointF(-l.width / 2, 0), outlines, c);
                       it = measured.insert(c, l);
                   }
                   return *it;
               };
               QStringList line;
               double width = 0;
               qsizetype next = 0;
               for (qsizetype round = 0; round < 8 * pieces.size(); ++round) {
                   const QStringList letters = graphemes(pieces[next] + separator);
                   double w = 0;
                   for (const QString& c : letters)
                       w += letter(c).width + ring.tracking;
                   if (!line.isEmpty() && width + w > circumference)
                       break;
                   line.append(letters);
                   width += w;
                   next = (next + 1) % pieces.size();
               }
               if (line.isEmpty())
                   return;
               // The letters turned around the circle are filled as one outline: drawn as text,
               // each turned letter is a glyph of its own to render, as many as the ring has.
               const double gap = std::max(0.0, circumference - width) / double(line.size());
               QPainterPath letters;
               letters.setFillRule(Qt::WindingFill); // a glyph's contours may overlap
               double p = 0;
               for (const QString& c : line) {
                   const Letter& l = letter(c);
                   const double t = (p + l.width / 2) / ring.radius - M_PI / 2;
                   QTransform at;
                   at.translate(area.width() / 2 + ring.radius * std::cos(t), area.height() / 2 + ring.radius * std::sin(t));
                   at.rotateRadians(t + M_PI / 2);
                   letters.addPath(at.map(l.outline));
                   p += gap + l.width + ring.tracking;
               }
               g.fill(letters, ring.color);
           })
        .accessibilityHidden(true);
}

} // namespace tovik::seal_art
