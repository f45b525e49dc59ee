#include "app/cabinet/seal_tile.h"

#include "app/cabinet/cabinet_palette.h"
#include "app/design/calm.h"
#include "app/design/hover_face.h"
#include "app/seal_art/seal_view.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/shown_state.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

View SealTile(const BadgeState& state, bool on, std::function<void()> action)
{
    const QString title = state.badge.secret() && !state.earned() ? QStringLiteral("Unsaid") : state.badge.title;
    return EnvironmentReader([=](const Environment& env) {
        // Known by its title, as a screen reader reads it: a render lights the tile by it.
        const bool forced = shownHovered(env, title);
        auto face = [state, on, title, forced](bool hover) {
            const bool lit = hover || forced;
            const Color fill = on ? Calm::selected() : lit ? Calm::hover() : Color::clear();
            return VStack(HAlign::Center, 8,
                          {seal_art::SealView::of(state, 64).body().accessibilityHidden(true),
                           Text(title)
                               .font(Fonts::calmCaption())
                               .foregroundStyle(state.earned() ? Calm::text1() : Color(CabinetPalette::lockedTitle))
                               .multilineTextAlignment(HAlign::Center)
                               .lineSpacing(1.2)
                               .fixedSize(false, true)})
                .padding(EdgeInsets{8, 4, 8, 4})
                .frame({.minWidth = 100, .maxWidth = 100, .maxHeight = kInfinity, .alignment = Alignment::top()})
                .background(Shape::roundedRect(12).fill(fill))
                .contentShape(Shape::rect())
                .animation(Calm::quick(), QVariant(lit));
        };
        return Button(action, EmptyView())
            .buttonStyle(HoverFace{.face = face, .fade = std::nullopt})
            .accessibilityElement(AccessibilityChildren::Ignore)
            .accessibilityLabel(title)
            .accessibilityAddTraits(on ? Trait::Button | Trait::Selected : Trait::Button);
    });
}

std::vector<std::vector<int>> TileFlow::lines(double width, const std::vector<QSizeF>& sizes) const
{
    std::vector<std::vector<int>> out(1);
    const double limit = width + 0.5;
    double x = 0;
    for (int i = 0; i < int(sizes.size()); ++i) {
        const double w = sizes[size_t(i)].width();
        if (!out.back().empty() && x + w > limit) {
            out.emplace_back();
            x = 0;
        }
        out.back().push_back(i);
        x += w + m_spacing;
    }
    return out;
}

QSizeF TileFlow::sizeThatFits(const ProposedSize& proposal, std::vector<LayoutSubview>& subviews) const
{
    const std::vector<QSizeF> sizes = idealSizes(subviews);
    double all = 0;
    for (const QSizeF& s : sizes)
        all += s.width();
    if (!sizes.empty())
        all += m_spacing * double(sizes.size() - 1);
    const std::vector<std::vector<int>> rows = lines(proposal.width.value_or(all), sizes);
    double height = 0, widest = 0;
    for (const std::vector<int>& row : rows) {
        double h = 0, w = 0;
        for (int i : row) {
            h = std::max(h, sizes[size_t(i)].height());
            w += sizes[size_t(i)].width();
        }
        if (!row.empty())
            w += m_spacing * double(row.size() - 1);
        height += h;
        widest = std::max(widest, w);
    }
    height += m_spacing * double(rows.size() - 1);
    return {proposal.width.value_or(widest), height};
}

void TileFlow::placeSubviews(const QRectF& bounds, const ProposedSize&, std::vector<LayoutSubview>& subviews) const
{
    const std::vector<QSizeF> sizes = idealSizes(subviews);
    double y = bounds.top();
    for (const std::vector<int>& row : lines(bounds.width(), sizes)) {
        double h = 0;
        for (int i : row)
            h = std::max(h, sizes[size_t(i)].height());
        double x = bounds.left();
        for (int i : row) {
            const double w = sizes[size_t(i)].width();
            subviews[size_t(i)].place(QPointF(x, y), UnitPoint::topLeading(), ProposedSize{w, h});
            x += w + m_spacing;
        }
        y += h + m_spacing;
    }
}

SealsLayout::Widths SealsLayout::widths(double available)
{
    const double inner = available - gap;
    const double detail = std::min(std::max(inner - 696, 280.0), 340.0);
    Widths w;
    w.stacked = inner - 280 < 480;
    w.grid = w.stacked ? available : inner - detail;
    w.detail = w.stacked ? std::min(available, 560.0) : detail;
    return w;
}

QSizeF SealsLayout::sizeThatFits(const ProposedSize& proposal, std::vector<LayoutSubview>& subviews) const
{
    const double available = proposal.width.value_or(defaultWidth);
    const Widths w = widths(available);
    if (subviews.empty())
        return {available, 0};
    const double h1 = subviews[0].sizeThatFits(ProposedSize{w.grid, std::nullopt}).height();
    if (subviews.size() < 2)
        return {available, h1};
    const double h2 = subviews[1].sizeThatFits(ProposedSize{w.detail, std::nullopt}).height();
    return {available, w.stacked ? h1 + h2 + gap : std::max(h1, h2)};
}

void SealsLayout::placeSubviews(const QRectF& bounds, const ProposedSize&, std::vector<LayoutSubview>& subviews) const
{
    if (subviews.empty())
        return;
    const Widths w = widths(bounds.width());
    const double h1 = subviews[0].sizeThatFits(ProposedSize{w.grid, std::nullopt}).height();
    subviews[0].place(bounds.topLeft(), UnitPoint::topLeading(), ProposedSize{w.grid, h1});
    if (subviews.size() < 2)
        return;
    const double h2 = subviews[1].sizeThatFits(ProposedSize{w.detail, std::nullopt}).height();
    const QPointF at = w.stacked ? QPointF(bounds.left(), bounds.top() + h1 + gap) : QPointF(bounds.right() - w.detail, bounds.top());
    subviews[1].place(at, UnitPoint::topLeading(), ProposedSize{w.detail, h2});
}

} // namespace tovik
