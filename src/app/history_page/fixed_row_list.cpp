#include "app/history_page/fixed_row_list.h"

#include "ui/render/damage.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;

namespace {

class FixedRowsNode final : public Node {
public:
    FixedRowsNode(std::shared_ptr<const FixedRows> rows, double overscan) : m_rows(std::move(rows)), m_overscan(overscan) {}

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext&) const override
    {
        return {p.width.value_or(0), m_rows->tops->empty() ? 0 : m_rows->tops->back()};
    }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const std::vector<double>& tops = *m_rows->tops;
        const int n = m_rows->count;
        if (n == 0)
            return;
        const double origin = self.frame.top();
        const std::optional<QRectF> visible = ctx.runtime().visibleRect();
        const double from = visible ? visible->top() - m_overscan - origin : 0;
        const double until = visible ? visible->bottom() + m_overscan - origin : tops.back();
        // The first row whose bottom is below the top of what shows.
        int i = int(std::upper_bound(tops.begin() + 1, tops.begin() + n + 1, from) - (tops.begin() + 1));
        const double width = self.frame.width();
        const auto placeRow = [&](int at) {
            const View row = m_rows->row(at).id(m_rows->id(at));
            const double h = tops[size_t(at) + 1] - tops[size_t(at)];
            ctx.placeChild(self, row, at, QRectF(self.frame.left(), origin + tops[size_t(at)], width, h), ProposedSize{width, h});
        };
        const int keep = m_rows->keep >= 0 && m_rows->keep < n ? m_rows->keep : -1;
        if (keep >= 0 && keep < i)
            placeRow(keep);
        for (; i < n && tops[size_t(i)] <= until; ++i)
            placeRow(i);
        if (keep >= i)
            placeRow(keep);
    }

private:
    std::shared_ptr<const FixedRows> m_rows;
    double m_overscan;
};

// It draws nothing of its own: its rows are compared one by one, so a frame that leaves the
// list as it was does not repaint it.
const damage::Register<FixedRowsNode> kFixedRowsNode{damage::Kind{}};

} // namespace

View FixedRowList(std::shared_ptr<const FixedRows> rows, double overscan)
{
    return View(std::make_shared<FixedRowsNode>(std::move(rows), overscan));
}

} // namespace tovik
