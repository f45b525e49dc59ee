#include "app/components/gallery_banner.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QtMath>
#include <algorithm>
#include <memory>

#include "app/components/bundled_image.h"
#include "app/components/on_art_palette.h"
#include "app/components/serif.h"
#include "app/components/stage_controls.h"
#include "app/design/typography.h"
#include "core/concurrency/main_thread.h"
#include "core/concurrency/task.h"
#include "ui/draw/blur.h"
#include "ui/draw/layer.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/draw/image_cache.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik::components {

using namespace tovik::ui;
namespace Fonts = design::Fonts;

const GalleryMetrics& GalleryMetrics::page()
{
    static const GalleryMetrics m{200, 38, 15, 400, 10, {400, 200}, {24, 0}, 760};
    return m;
}

QRectF coverRect(QSizeF image, QSizeF target, UnitPoint focus)
{
    const double s = std::max(target.width() / std::max(image.width(), 1.0), target.height() / std::max(image.height(), 1.0));
    const QSizeF drawn(image.width() * s, image.height() * s);
    return {QPointF(focus.x * (target.width() - drawn.width()), focus.y * (target.height() - drawn.height())), drawn};
}

namespace {

constexpr double kWashBlur = 26;
constexpr double kWashSaturation = 1.15;
// Pixels per point of the cached wash. Its blur spreads over 13 points, so a point's pixel
// holds all it shows on any screen (drawn smoothly scaled), at a quarter of the bytes and
// of the blur's time of two pixels a point.
constexpr double kWashScale = 1;

// How far the blur spreads past the photograph, in points.
double washMargin()
{
    return 3 * sigmaForRadius(kWashBlur) + 1;
}

QString washKey(const BannerArt& art, QSizeF target, double zoom)
{
    return QStringLiteral("%1|%2x%3|%4,%5|%6")
        .arg(art.name)
        .arg(qRound(target.width()))
        .arg(qRound(target.height()))
        .arg(art.focus.x)
        .arg(art.focus.y)
        .arg(zoom);
}

// The washes made so far, and those a worker is making; any thread.
struct WashCache {
    QMutex lock;
    // A wash is megabytes (a banner's size with the blur's spread):
    // a window resized by hand passes through many sizes, and only the last few are kept.
    ImageCache done{8 << 20};
    // Each wash being made, with everyone waiting for it: a second window showing the
    // same photograph meanwhile is told too.
    QHash<QString, std::vector<std::function<void()>>> pending;
    // Photographs found missing by a worker: their banners show the ground alone, and no
    // wash is asked for again at every layout.
    QSet<QString> missing;
};

WashCache& washCache()
{
    // Never destroyed: a worker may still be making a wash while the program exits, and
    // must not find its lock torn down under it.
    static WashCache* const cache = new WashCache;
    return *cache;
}

std::optional<QImage> cachedWash(const QString& key)
{
    WashCache& c = washCache();
    return c.done.find(key);
}

bool photoMissing(const QString& name)
{
    WashCache& c = washCache();
    const QMutexLocker held(&c.lock);
    return c.missing.contains(name);
}

std::optional<QImage> photoOf(const BannerArt& art)
{
    // Megabytes decoded, read only to make a wash, which is kept instead.
    return BundledImage::read(art.name, QStringLiteral("jpg"), QStringLiteral("Art"));
}

// The photograph cropped to cover `target`, zoomed, blurred and saturated, with the blur's
// spread around it. Made once per art, size and zoom and kept: the blur of a banner costs
// more than the rest of a window's frame together, and the window draws every frame anew.
// Pure, so any thread may make it.
QImage washedPhoto(const QImage& image, const BannerArt& art, QSizeF target, double zoom)
{
    const QString key = washKey(art, target, zoom);
    if (const std::optional<QImage> kept = cachedWash(key))
        return *kept;
    const double margin = washMargin();
    const QSize pixels(qCeil((target.width() + 2 * margin) * kWashScale), qCeil((target.height() + 2 * margin) * kWashScale));
    QImage washed(pixels, QImage::Format_ARGB32_Premultiplied);
    washed.fill(Qt::transparent);
    {
        QPainter p(&washed);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(kWashScale, kWashScale);
        p.translate(margin, margin);
        const QPointF centre(target.width() / 2, target.height() / 2);
        p.translate(centre);
        p.scale(zoom, zoom);
        p.translate(-centre);
        p.setClipRect(QRectF(QPointF(0, 0), target));
        p.drawImage(coverRect(QSizeF(image.size()), target, art.focus), image);
    }
    gaussianBlur(washed, sigmaForRadius(kWashBlur) * kWashScale);
    adjustSaturation(washed, kWashSaturation);
    WashCache& c = washCache();
    c.done.insert(key, washed);
    return washed;
}

// Reads the photograph and makes the wash on a worker; `ready` runs on the main thread once
// it is kept (or the photograph is found missing). A wash already on its way is not made twice.
void washLater(const BannerArt& art, QSizeF target, double zoom, std::function<void()> ready)
{
    const QString key = washKey(art, target, zoom);
    {
        WashCache& c = washCache();
        const QMutexLocker held(&c.lock);
        auto waiting = c.pending.find(key);
        if (waiting != c.pending.end()) {
            waiting->push_back(std::move(ready));
            return;
        }
        c.pending.insert(key, {std::move(ready)});
    }
    // Started once the frame being laid out is on the screen: on a single core the worker
    // would otherwise take half of that frame's time. The frame's paint may be a turn of its
    // own, queued after this layout, so the start waits a second turn behind it.
    MainThread::post([art, target, zoom, key] {
        MainThread::post([art, target, zoom, key] {
            Task<void>::run([art, target, zoom, key] {
                const std::optional<QImage> photo = photoOf(art);
                if (photo)
                    washedPhoto(*photo, art, target, zoom);
                std::vector<std::function<void()>> waiters;
                {
                    WashCache& c = washCache();
                    const QMutexLocker held(&c.lock);
                    if (!photo)
                        c.missing.insert(art.name);
                    waiters = c.pending.take(key);
                }
                for (std::function<void()>& ready : waiters)
                    MainThread::post(std::move(ready));
            });
        });
    });
}

// The view's wait for its wash: a wash finishing after the view (or its window) has gone
// touches nothing.
struct WashWait {};

} // namespace

View GalleryWash(const BannerArt& art, double zoom, std::array<double, 3> shade, double radius)
{
    const Shape shape = Shape::roundedRect(radius);
    const Color tone = OnArt::washShade;
    const View shadeView = ColorView(LinearGradient{{{tone.opacity(shade[0]), 0}, {tone.opacity(shade[1]), 0.55}, {tone.opacity(shade[2]), 1}},
                                                    UnitPoint::leading(), UnitPoint::trailing()});
    // A wash not made yet is made on a worker while the page shows its ground, so a page's
    // first appearance never waits for the blur, nor for the photograph, which only the wash
    // reads; an offscreen render makes it at once.
    const View photoView = photoMissing(art.name)
                               ? EmptyView()
                               : Lazy([art, zoom](const LayoutContext& ctx) {
                                       const bool now = ctx.env().isSnapshot;
                                       const StateSlot<WashWait> wait(ctx);
                                       return GeometryReader([art, zoom, now, wait](const GeometryProxy& proxy) {
                                           const QSizeF target(proxy.size.width() + 80, proxy.size.height() + 80);
                                           const double margin = washMargin();
                                           std::optional<QImage> washed = cachedWash(washKey(art, target, zoom));
                                           if (!washed && now) {
                                               const std::optional<QImage> photo = photoOf(art);
                                               if (!photo)
                                                   return EmptyView();
                                               washed = washedPhoto(*photo, art, target, zoom);
                                           }
                                           if (!washed) {
                                               if (photoMissing(art.name))
                                                   return EmptyView();
                                               washLater(art, target, zoom, [wait] { wait.update([](WashWait&) {}); });
                                               return EmptyView();
                                           }
                                           return Canvas([washed = *washed](GraphicsContext& g, QSizeF size) {
                                                      g.drawImage(washed, QRectF(QPointF(0, 0), size));
                                                  })
                                               .frame(target.width() + 2 * margin, target.height() + 2 * margin)
                                               .offset(-40 - margin, -40 - margin);
                                       });
                                   });
    // Still behind the pieces that glide over it: drawn once (its edge too, which Qt would
    // stroke whole for each repaint of a piece near it), and copied where they repaint.
    return Layer(ZStack(Alignment::topLeading(), {ColorView(OnArt::washGround), photoView, shadeView})
                     .clipShape(shape)
                     .overlay(shape.strokeBorder(OnArt::washEdge, 1)))
        .allowsHitTesting(false);
}

namespace {

View buttonsOf(const GalleryBanner& b)
{
    if (b.actions)
        return b.actions->padding(Edge::Top, 18);
    if (!b.primary && !b.secondary)
        return EmptyView();
    return HStack(VAlign::Center, 24,
                  {
                      b.primary ? StageButton(b.primary->title, b.primary->action) : EmptyView(),
                      b.secondary ? StageTextButton(b.secondary->title, b.secondary->action) : EmptyView(),
                  })
        .padding(Edge::Top, 18);
}

// The text column's distance from the card's left edge.
constexpr double kColumnInset = 40;

// The art stands to the right of the text column's widest extent, never over the headline:
// between its minimum width and that, a card (a laptop's narrow window) shows the text alone.
double artShownFrom(const GalleryMetrics& m)
{
    return std::max(m.artMinWidth, kColumnInset + m.textWidth + m.art.width() + m.artInset.width());
}

View artLayer(const GalleryMetrics& m, const View& visual)
{
    return GeometryReader([m, visual](const GeometryProxy& proxy) {
        if (proxy.size.width() < artShownFrom(m))
            return EmptyView();
        const double x = proxy.size.width() - m.art.width() - m.artInset.width();
        return ZStack(Alignment::topLeading(), {ZStack(Alignment::topLeading(), {visual})
                                                    .frame(m.art.width(), m.art.height(), Alignment::topLeading())
                                                    .offset(x, m.artInset.height())})
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    });
}

} // namespace

View GalleryBanner::body() const
{
    const GalleryMetrics& m = metrics;
    const View headlineView = Text(Serif::text(headline, m.headline))
                                  .foregroundStyle(OnArt::text)
                                  .modifier(SerifLineHeight{1.05, m.headline})
                                  .fixedSize(false, true);
    const View lineView = Text(line)
                              .font(Fonts::ui(m.line, FontWeight::Regular))
                              .foregroundStyle(OnArt::line)
                              .modifier(design::CalmLineHeight{1.5, m.line})
                              .fixedSize(false, true)
                              .padding(Edge::Top, m.lineGap);
    const View column = VStack(HAlign::Leading, 0, {headlineView, lineView, buttonsOf(*this)})
                            .frame({.maxWidth = m.textWidth, .alignment = Alignment::leading()})
                            .padding(Edge::Trailing, 24);
    const Shape card = Shape::roundedRect(20);
    return HStack(VAlign::Center, 0, {column, Spacer(0)})
        .padding(Edge::Vertical, 28)
        .padding(Edge::Horizontal, kColumnInset)
        .frame({.maxWidth = kInfinity, .minHeight = m.minHeight, .alignment = Alignment::leading()})
        .background(ZStack(Alignment::topLeading(), {GalleryWash(art, zoom, {0.8, 0.5, 0.12}, 20), artLayer(m, visual)}))
        .overlay(onClose ? StageClose(closeLabel, onClose).padding(16) : EmptyView(), Alignment::topTrailing())
        .clipShape(card);
}

} // namespace tovik::components
