#include "ui/draw/kept_image.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>

#include "ui/render/damage.h"
#include "ui/render/surface.h"
#include "ui/view/node.h"
#include "ui/render/fast_paths.h"

namespace tovik::ui {

namespace {

// Where the content stands on the device, apart from whole pixels.
struct Placement {
    QString key;
    QSizeF size; // of the area drawn, points
    double scale = 0;
    QPointF fraction; // of a device pixel, of the area's top-left corner
    int scheme = 0;
    int hints = 0;
    bool operator==(const Placement&) const = default;
};

struct Kept {
    Placement placement;
    QImage image;
};

// A few images, the last used first; a placement asked for once is only noted.
struct Store {
    static constexpr size_t kMost = 8;
    std::mutex mutex;
    std::list<Kept> images;
    std::list<Placement> noted; // the last placement missed, per key

    std::optional<QImage> find(const Placement& p)
    {
        for (auto it = images.begin(); it != images.end(); ++it)
            if (it->placement == p) {
                images.splice(images.begin(), images, it);
                return it->image;
            }
        return std::nullopt;
    }
    // The first image of a key at a size and scale is made at once, so that its first frame is
    // already the copy's; another only where the key's last miss stood too (content come to
    // rest, not moving).
    bool worthMaking(const Placement& p)
    {
        const bool none = std::none_of(images.begin(), images.end(), [&](const Kept& k) {
            return k.placement.key == p.key && k.placement.size == p.size && k.placement.scale == p.scale;
        });
        return missedAgain(p) || none;
    }
    // Whether the placement was the key's last miss too; notes it.
    bool missedAgain(const Placement& p)
    {
        for (auto it = noted.begin(); it != noted.end(); ++it)
            if (it->key == p.key) {
                const bool again = *it == p;
                *it = p;
                return again;
            }
        noted.push_front(p);
        if (noted.size() > kMost)
            noted.pop_back();
        return false;
    }
    void keep(const Placement& p, const QImage& image)
    {
        images.push_front({p, image});
        if (images.size() > kMost)
            images.pop_back();
    }
};

Store& store()
{
    static auto* s = new Store; // never destroyed: worker threads may draw at exit
    return *s;
}

bool keeping() { return fastPathOn(FastPath::keptImages); }

class KeptImageNode final : public ModifierNode {
public:
    KeptImageNode(View child, QString key, EdgeInsets reach) : ModifierNode(std::move(child)), m_key(std::move(key)), m_reach(reach) {}

    void draw(DrawContext& dc, const Placed& self) const override
    {
        QPainter& p = dc.painter();
        const QTransform t = p.deviceTransform();
        const double s = dc.scale();
        if (m_key.isEmpty() || !keeping() || t.type() > QTransform::TxScale || p.worldTransform() != t || std::abs(t.m11() - s) > 1e-9 ||
            std::abs(t.m22() - s) > 1e-9 || p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
            !p.device() || p.device()->devType() != QInternal::Image) {
            dc.drawChildren(self);
            return;
        }
        const QRectF area = subtreeBounds(self).adjusted(-m_reach.leading, -m_reach.top, m_reach.trailing, m_reach.bottom);
        const QPointF corner = t.map(area.topLeft());
        const QPoint whole(int(std::floor(corner.x())), int(std::floor(corner.y())));
        const Placement placement{m_key,
                                  area.size(),
                                  s,
                                  QPointF(std::round((corner.x() - whole.x()) * 1e6) / 1e6, std::round((corner.y() - whole.y()) * 1e6) / 1e6),
                                  int(self.environment().colorScheme),
                                  int(p.renderHints())};
        std::optional<QImage> image;
        bool make = false;
        {
            std::lock_guard lock(store().mutex);
            image = store().find(placement);
            if (!image)
                make = store().worthMaking(placement);
        }
        if (!image && !make) {
            dc.drawChildren(self);
            return;
        }
        if (!image) {
            const QSize pixels(int(std::ceil(corner.x() - whole.x() + area.width() * s - 1e-6)),
                               int(std::ceil(corner.y() - whole.y() + area.height() * s - 1e-6)));
            QImage made = makeSurface(pixels.expandedTo(QSize(1, 1)));
            QPainter q(&made);
            q.setRenderHints(p.renderHints());
            q.setTransform(t * QTransform::fromTranslate(-whole.x(), -whole.y()));
            DrawContext inner(q, s, dc.runtime(), &made);
            // The image's painter does not draw on the target: nothing in it is skipped.
            const damage::DrawFilter* filter = damage::exchangeDrawFilter(nullptr);
            inner.drawChildren(self);
            damage::exchangeDrawFilter(filter);
            q.end();
            image = made;
            std::lock_guard lock(store().mutex);
            store().keep(placement, made);
        }
        p.save();
        p.setWorldTransform(QTransform());
        p.drawImage(whole, *image);
        p.restore();
    }

    bool drawsLike(const KeptImageNode& other) const { return m_key == other.m_key && m_reach == other.m_reach; }
    double reach() const { return std::max({m_reach.top, m_reach.leading, m_reach.bottom, m_reach.trailing, 0.0}); }

private:
    QString m_key;
    EdgeInsets m_reach;
};

const damage::Register<KeptImageNode> kKeptImageNode{
    {.same = [](const Placed& a, const Placed& b) {
         return static_cast<const KeptImageNode&>(*a.node).drawsLike(static_cast<const KeptImageNode&>(*b.node));
     },
     .reach = [](const Placed& self) { return static_cast<const KeptImageNode&>(*self.node).reach(); }}};

} // namespace

View keptImage(View content, const QString& key, EdgeInsets reach)
{
    return View(std::make_shared<KeptImageNode>(std::move(content), key, reach));
}

namespace kept_images {

void forget(const QString& key)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.images.remove_if([&](const Kept& k) { return key.isEmpty() || k.placement.key == key; });
    s.noted.remove_if([&](const Placement& p) { return key.isEmpty() || p.key == key; });
}

qsizetype count(const QString& key)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return std::count_if(s.images.begin(), s.images.end(), [&](const Kept& k) { return key.isEmpty() || k.placement.key == key; });
}

} // namespace kept_images

} // namespace tovik::ui
