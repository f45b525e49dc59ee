#include "app/onboarding/faded_by_depth.h"

#include "ui/render/damage.h"
#include "ui/render/offscreen.h"
#include "ui/view/node.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace tovik::onboarding {

using namespace tovik::ui;

namespace {

// A part of a depth's image that holds anything, cut out: most of a depth above the grounds
// is clear, and a clear pixel laid down at an opacity costs as much as any.
struct Tile {
    QPoint at; // device pixels from the piece's top-left corner
    QImage image;
};

using Depths = std::vector<std::vector<Tile>>;

// Rows of this many device pixels are cut into runs of inked columns; runs closer than the gap
// are joined, so that a line of text is a few tiles, not one per letter.
constexpr int kBand = 24;
constexpr int kGap = 24;

std::vector<Tile> tilesOf(const QImage& image)
{
    std::vector<Tile> tiles;
    qint64 area = 0;
    for (int top = 0; top < image.height(); top += kBand) {
        const int rows = std::min(kBand, image.height() - top);
        std::vector<bool> inked(size_t(image.width()), false);
        for (int y = top; y < top + rows; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(row[x]) != 0)
                    inked[size_t(x)] = true;
        }
        int x = 0;
        while (x < image.width()) {
            if (!inked[size_t(x)]) {
                ++x;
                continue;
            }
            int end = x + 1, last = x;
            for (; end < image.width() && end - last <= kGap; ++end)
                if (inked[size_t(end)])
                    last = end;
            const QRect r(x, top, last - x + 1, rows);
            tiles.push_back({r.topLeft(), image.copy(r)});
            area += qint64(r.width()) * r.height();
            x = last + 1;
        }
    }
    // Mostly inked (the grounds): one image, one call.
    if (area * 4 > qint64(image.width()) * image.height() * 3)
        return {{QPoint(0, 0), image}};
    return tiles;
}

struct Key {
    QString key;
    QSizeF size;
    double scale = 0;
    int scheme = 0;
    bool operator==(const Key&) const = default;
};

// The depths of the last few pieces drawn faded.
struct Store {
    static constexpr size_t kMost = 4;
    std::mutex mutex;
    std::list<std::pair<Key, std::shared_ptr<const Depths>>> kept;

    std::shared_ptr<const Depths> find(const Key& k)
    {
        std::lock_guard lock(mutex);
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->first == k) {
                kept.splice(kept.begin(), kept, it);
                return it->second;
            }
        return nullptr;
    }
    void keep(const Key& k, std::shared_ptr<const Depths> depths)
    {
        std::lock_guard lock(mutex);
        kept.emplace_front(k, std::move(depths));
        if (kept.size() > kMost)
            kept.pop_back();
    }
};

Store& store()
{
    static auto* s = new Store; // never destroyed: the fill thread may draw at exit
    return *s;
}

bool layering()
{
    static const bool on = qgetenv("TOVIK_FADED_LAYERS") != "0";
    return on;
}

bool whole(double v)
{
    return std::abs(v - std::round(v)) < 1e-6;
}

class FadedByDepthNode final : public ModifierNode {
public:
    FadedByDepthNode(View content, QString key, int depths, std::function<View(int)> layer)
        : ModifierNode(std::move(content)), m_key(std::move(key)), m_depths(depths), m_layer(std::move(layer))
    {
    }
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }

    void draw(DrawContext& dc, const Placed& self) const override
    {
        QPainter& p = dc.painter();
        const QTransform t = p.deviceTransform();
        const double s = dc.scale();
        const double opacity = p.opacity();
        const QPointF corner = t.map(self.frame.topLeft());
        if (!layering() || opacity >= 1 || opacity <= 0 || self.frame.isEmpty() || t.type() > QTransform::TxScale || p.worldTransform() != t ||
            std::abs(t.m11() - s) > 1e-9 || std::abs(t.m22() - s) > 1e-9 || !whole(corner.x()) || !whole(corner.y()) ||
            p.compositionMode() != QPainter::CompositionMode_SourceOver || !p.device() || p.device()->devType() != QInternal::Image) {
            dc.drawChildren(self);
            return;
        }
        const Key key{m_key, self.frame.size(), s, int(self.environment().colorScheme)};
        std::shared_ptr<const Depths> depths = store().find(key);
        if (!depths) {
            auto made = std::make_shared<Depths>();
            RenderOptions options;
            options.scale = s;
            options.size = ProposedSize{self.frame.width(), self.frame.height()};
            options.environment = self.environment();
            for (int d = 0; d < m_depths; ++d)
                made->push_back(tilesOf(renderImage(m_layer(d).frame(self.frame.width(), self.frame.height()), options)));
            depths = made;
            store().keep(key, made);
        }
        const QPoint origin(int(std::round(corner.x())), int(std::round(corner.y())));
        p.save();
        p.setWorldTransform(QTransform());
        for (const std::vector<Tile>& depth : *depths)
            for (const Tile& tile : depth)
                p.drawImage(origin + tile.at, tile.image);
        p.restore();
    }

    bool drawsLike(const FadedByDepthNode& other) const { return m_key == other.m_key && m_depths == other.m_depths; }

private:
    QString m_key;
    int m_depths;
    std::function<View(int)> m_layer;
};

// Laid down on whole pixels: a repaint cut short along a row draws the same there.
const damage::Register<FadedByDepthNode> kFadedByDepthNode{
    {.same = [](const Placed& a, const Placed& b) {
         return static_cast<const FadedByDepthNode&>(*a.node).drawsLike(static_cast<const FadedByDepthNode&>(*b.node));
     },
     .exactInPart = [](const Placed&) { return true; }}};

} // namespace

View FadedByDepth(View content, const QString& key, int depths, std::function<View(int)> layer)
{
    return View(std::make_shared<FadedByDepthNode>(std::move(content), key, depths, std::move(layer)));
}

} // namespace tovik::onboarding
