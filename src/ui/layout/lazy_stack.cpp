#include "ui/layout/lazy_stack.h"

#include <QHash>
#include <atomic>
#include <cmath>

#include "ui/view/node.h"
#include "ui/view/runtime.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

// Heights of the rows laid out so far, for one width and one list of ids, by index.
// Unique across the process, so that a list's record never passes for another's.
int nextGeneration()
{
    static std::atomic<int> next{0};
    return ++next;
}

struct RowHeights {
    double width = -1;
    std::vector<QString> ids;
    std::vector<double> heights; // NaN: not laid out yet
    double knownSum = 0;
    int known = 0;
    int generation = nextGeneration(); // changes with the list

    // Follows a changed list (rows added, removed or moved): heights go with their ids.
    void sync(const std::vector<QString>& now)
    {
        if (same(now))
            return;
        generation = nextGeneration();
        QHash<QString, double> byId;
        for (size_t i = 0; i < ids.size(); ++i)
            if (!std::isnan(heights[i]))
                byId.insert(ids[i], heights[i]);
        ids = now;
        heights.assign(ids.size(), std::nan(""));
        knownSum = 0;
        known = 0;
        for (size_t i = 0; i < ids.size(); ++i)
            if (auto it = byId.constFind(ids[i]); it != byId.constEnd())
                record(int(i), *it);
    }
    // Called on every measure: shared copies of the same ids compare by pointer.
    bool same(const std::vector<QString>& now) const
    {
        if (now.size() != ids.size())
            return false;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i].constData() != ids[i].constData() && now[i] != ids[i])
                return false;
        return true;
    }
    void record(int i, double h)
    {
        double& slot = heights[size_t(i)];
        if (!std::isnan(slot)) {
            knownSum -= slot;
            --known;
        }
        slot = h;
        knownSum += h;
        ++known;
    }
    double estimate() const { return known == 0 ? 0 : knownSum / known; }
    double at(int i, double guess) const { return std::isnan(heights[size_t(i)]) ? guess : heights[size_t(i)]; }
    double total(double spacing) const
    {
        return knownSum + double(int(ids.size()) - known) * estimate() + spacing * double(std::max<int>(0, int(ids.size()) - 1));
    }
};

class LazyStackNode final : public Node {
public:
    LazyStackNode(HAlign alignment, double spacing, std::vector<QString> ids, std::function<View(int)> row, double overscan)
        : m_alignment(alignment), m_spacing(spacing), m_ids(std::move(ids)), m_row(std::move(row)), m_overscan(overscan)
    {
    }

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        if (m_ids.empty())
            return {p.width.value_or(0), 0};
        const double width = p.width.value_or(idealWidth(ctx));
        RowHeights& h = heights(ctx, width);
        if (h.known == 0)
            measure(ctx, 0, width, h);
        return {width, h.total(m_spacing)};
    }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const double width = self.frame.width();
        RowHeights& h = heights(ctx, width);
        const std::optional<QRectF> visible = ctx.runtime().visibleRect();
        const double top = visible ? visible->top() - m_overscan : -kInfinity;
        const double bottom = visible ? visible->bottom() + m_overscan : kInfinity;
        const double guess = h.estimate();
        const double before = h.total(m_spacing);
        double y = self.frame.top();
        for (int i = 0; i < int(m_ids.size()) && y <= bottom; ++i) {
            const double known = h.at(i, guess);
            if (y + known < top) {
                y += known + m_spacing;
                continue;
            }
            const View row = m_row(i).id(m_ids[size_t(i)]);
            const QSizeF s = ctx.size(row, i, {width, std::nullopt});
            h.record(i, s.height());
            const double x = self.frame.left() + alignmentOffset(m_alignment, width - s.width());
            ctx.placeChild(self, row, i, QRectF(x, y, s.width(), s.height()), ProposedSize{width, std::nullopt});
            y += s.height() + m_spacing;
        }
        // Rows measured in this pass changed the stack's height: what lies below it (and the
        // scroll view's extent) was placed with the old one, so lay out once more.
        if (std::abs(h.total(m_spacing) - before) > 0.5) {
            Runtime* runtime = &ctx.runtime();
            runtime->afterLayout([runtime] { runtime->invalidate(); });
        }
    }

private:
    RowHeights& heights(const LayoutContext& ctx, double width) const
    {
        auto& slot = ctx.runtime().state<std::shared_ptr<RowHeights>>(ctx.identity() + QStringLiteral("#lazyRows"), nullptr);
        if (!slot)
            slot = std::make_shared<RowHeights>();
        if (std::abs(slot->width - width) > 0.01)
            *slot = RowHeights{width, {}, {}, 0, 0, nextGeneration()};
        // Comparing 10,000 ids once per pass is enough: a pass asks for them several times.
        if (m_synced.first != slot.get() || m_synced.second != slot->generation) {
            slot->sync(m_ids);
            m_synced = {slot.get(), slot->generation};
        }
        return *slot;
    }
    void measure(const LayoutContext& ctx, int i, double width, RowHeights& h) const
    {
        const View row = m_row(i).id(m_ids[size_t(i)]);
        h.record(i, ctx.size(row, i, {width, std::nullopt}).height());
    }
    // Without a proposed width: the first row's own.
    double idealWidth(const LayoutContext& ctx) const
    {
        const View row = m_row(0).id(m_ids.front());
        return ctx.size(row, 0, ProposedSize::unspecified()).width();
    }

    mutable std::pair<const RowHeights*, int> m_synced{nullptr, 0};
    HAlign m_alignment;
    double m_spacing;
    std::vector<QString> m_ids;
    std::function<View(int)> m_row;
    double m_overscan;
};

// Draws nothing itself.
const damage::Register<LazyStackNode> kLazyStackNode{damage::Kind{}};

} // namespace

View LazyVStack(HAlign alignment, double spacing, std::vector<QString> ids, std::function<View(int)> row, double overscan)
{
    return View(std::make_shared<LazyStackNode>(alignment, spacing, std::move(ids), std::move(row), overscan));
}

} // namespace tovik::ui
