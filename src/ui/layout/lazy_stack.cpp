#include "ui/layout/lazy_stack.h"

#include <QHash>
#include <cmath>

#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

namespace {

// Heights of the rows laid out so far, for one width.
struct RowHeights {
    double width = -1;
    QHash<QString, double> byId;
    double sum = 0;
    int pass = -1;   // the pass `total` was worked out in
    double total = 0;

    void record(const QString& id, double h)
    {
        auto it = byId.find(id);
        if (it != byId.end())
            sum -= *it;
        byId.insert(id, h);
        sum += h;
        pass = -1; // the total changes with it
    }
    double estimate() const { return byId.isEmpty() ? 0 : sum / double(byId.size()); }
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
        if (h.pass != ctx.runtime().pass()) {
            if (h.byId.isEmpty())
                measure(ctx, 0, width, h);
            const double guess = h.estimate();
            double total = m_spacing * double(m_ids.size() - 1);
            for (const QString& id : m_ids)
                total += h.byId.value(id, guess);
            h.total = total;
            h.pass = ctx.runtime().pass();
        }
        return {width, h.total};
    }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const double width = self.frame.width();
        RowHeights& h = heights(ctx, width);
        const std::optional<QRectF> visible = ctx.runtime().visibleRect();
        const double top = visible ? visible->top() - m_overscan : -kInfinity;
        const double bottom = visible ? visible->bottom() + m_overscan : kInfinity;
        const double guess = h.estimate();
        double y = self.frame.top();
        for (int i = 0; i < int(m_ids.size()) && y <= bottom; ++i) {
            const double known = h.byId.value(m_ids[size_t(i)], guess);
            if (y + known < top) {
                y += known + m_spacing;
                continue;
            }
            const View row = m_row(i).id(m_ids[size_t(i)]);
            const QSizeF s = ctx.size(row, i, {width, std::nullopt});
            h.record(m_ids[size_t(i)], s.height());
            const double x = self.frame.left() + alignmentOffset(m_alignment, width - s.width());
            ctx.placeChild(self, row, i, QRectF(x, y, s.width(), s.height()), ProposedSize{width, std::nullopt});
            y += s.height() + m_spacing;
        }
    }

private:
    RowHeights& heights(const LayoutContext& ctx, double width) const
    {
        auto& slot = ctx.runtime().state<std::shared_ptr<RowHeights>>(ctx.identity() + QStringLiteral("#lazyRows"), nullptr);
        if (!slot)
            slot = std::make_shared<RowHeights>();
        if (std::abs(slot->width - width) > 0.01)
            *slot = RowHeights{width, {}, 0, -1, 0};
        return *slot;
    }
    void measure(const LayoutContext& ctx, int i, double width, RowHeights& h) const
    {
        const View row = m_row(i).id(m_ids[size_t(i)]);
        h.record(m_ids[size_t(i)], ctx.size(row, i, {width, std::nullopt}).height());
    }
    // Without a proposed width: the first row's own.
    double idealWidth(const LayoutContext& ctx) const
    {
        const View row = m_row(0).id(m_ids.front());
        return ctx.size(row, 0, ProposedSize::unspecified()).width();
    }

    HAlign m_alignment;
    double m_spacing;
    std::vector<QString> m_ids;
    std::function<View(int)> m_row;
    double m_overscan;
};

} // namespace

View LazyVStack(HAlign alignment, double spacing, std::vector<QString> ids, std::function<View(int)> row, double overscan)
{
    return View(std::make_shared<LazyStackNode>(alignment, spacing, std::move(ids), std::move(row), overscan));
}

} // namespace tovik::ui
