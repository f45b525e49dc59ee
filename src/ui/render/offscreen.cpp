#include "ui/render/offscreen.h"

#include <QPainter>

#include "ui/draw/pixel_scale.h"
#include "ui/host/frame_log.h"
#include "ui/render/damage.h"
#include "ui/render/fill_thread.h"
#include "ui/render/surface.h"
#include "ui/view/popup.h"

namespace tovik::ui {

namespace {

std::shared_ptr<const Environment> passEnvironment(const Environment& env, Runtime& runtime)
{
    auto e = std::make_shared<Environment>(env);
    if (runtime.pendingTransaction())
        e->animation = runtime.pendingTransaction();
    return e;
}

} // namespace

QSizeF rootSize(const View& root, const ProposedSize& proposal, Runtime& runtime, const Environment& env)
{
    LayoutContext ctx(runtime, std::make_shared<Environment>(env));
    return root.node().sizeThatFits(proposal, ctx);
}

Placed layoutRoot(const View& root, const QRectF& rect, Runtime& runtime, const Environment& env)
{
    runtime.beginPass();
    frame_log::step("begin");
    LayoutContext ctx(runtime, passEnvironment(env, runtime));
    const QSizeF size = root.node().sizeThatFits(ProposedSize::of(rect.size()), ctx);
    frame_log::step("measure");
    const QPointF origin = rect.center() - QPointF(size.width() / 2, size.height() / 2);
    Placed placed{root.nodePtr(), QRectF(origin, size), ctx.envPtr(), QString(), {}, ProposedSize::of(rect.size())};
    root.node().place(placed, ctx);
    frame_log::step("place");
    runtime.endPass();
    frame_log::step("end");
    for (auto& f : runtime.takeAfterLayout())
        f();
    return placed;
}

void paintTree(QImage& target, const Placed& root, double scale, Runtime& runtime, const QColor& background)
{
    fill_thread::run([&] {
        // A ground of one opaque colour over the whole target paints every pixel anyway, and
        // so does an opaque fill drawn later where it lies.
        if (!root.node || !root.node->opensWithOpaqueFill(root, QRectF(QPointF(), QSizeF(target.size()) / scale)))
            clearAround(target, QRegion(target.rect()),
                        root.node ? coveredPixels(root.node->opaqueCover(root), scale) : QRect(), background);
        QPainter p(&target);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        p.scale(scale, scale);
        DrawContext dc(p, scale, runtime, &target);
        // A whole paint skips nothing, even made while a partial repaint runs on this thread
        // (a picture first drawn inside it).
        const damage::DrawFilter* filter = damage::exchangeDrawFilter(nullptr);
        dc.draw(root);
        damage::exchangeDrawFilter(filter);
    });
}

Environment RenderOptions::snapshotEnvironment()
{
    Environment e;
    e.isSnapshot = true;
    e.motionTime = 0.0;
    return e;
}

QImage renderImage(const View& view, const RenderOptions& options)
{
    // No panel can be captured offscreen: pop-ups draw in place, where the panel would stand.
    const View root = drawPopupsInPlace(view);
    ManualTimeSource clock(options.time);
    Runtime runtime(&clock);
    Environment env = options.environment;
    if (env.motionTime)
        env.motionTime = options.time;
    const QSizeF size = rootSize(root, options.size, runtime, env);
    const Placed placed = layoutRoot(root, QRectF(QPointF(0, 0), size), runtime, env);
    QImage image = makeUnclearedSurface(pixelSize(size, options.scale));
    paintTree(image, placed, options.scale, runtime, options.background);
    return image;
}

} // namespace tovik::ui
