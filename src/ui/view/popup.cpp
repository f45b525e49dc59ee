#include "ui/view/popup.h"

#include <algorithm>

#include "ui/view/lazy.h"

namespace tovik::ui {

namespace {

double lineUp(PopupAlign along, double start, double length, double extent)
{
    switch (along) {
    case PopupAlign::Leading:
        break;
    case PopupAlign::Center:
        return start + (length - extent) / 2;
    case PopupAlign::Trailing:
        return start + length - extent;
    }
    return start;
}

QRectF onEdge(PopupEdge edge, const QRectF& anchor, const QSizeF& size, PopupAlign along, double gap)
{
    const double x = lineUp(along, anchor.x(), anchor.width(), size.width());
    const double y = lineUp(along, anchor.y(), anchor.height(), size.height());
    switch (edge) {
    case PopupEdge::Below:
        return {QPointF(x, anchor.bottom() + gap), size};
    case PopupEdge::Above:
        return {QPointF(x, anchor.top() - gap - size.height()), size};
    case PopupEdge::Trailing:
        return {QPointF(anchor.right() + gap, y), size};
    case PopupEdge::Leading:
        break;
    }
    return {QPointF(anchor.left() - gap - size.width(), y), size};
}

// How the content stands against its view's frame in a still render: the alignment
// that lines it up along the edge, and the step that puts it past the edge.
struct InPlace {
    Alignment alignment;
    QPointF step;
};

InPlace inPlace(const PopupPlacement& p, const QSizeF& anchor)
{
    static constexpr HAlign across[] = {HAlign::Leading, HAlign::Center, HAlign::Trailing};
    static constexpr VAlign down[] = {VAlign::Top, VAlign::Center, VAlign::Bottom};
    const int along = int(p.along);
    switch (p.edge) {
    case PopupEdge::Below:
        return {{across[along], VAlign::Top}, {0, anchor.height() + p.gap}};
    case PopupEdge::Above:
        return {{across[along], VAlign::Bottom}, {0, -(anchor.height() + p.gap)}};
    case PopupEdge::Trailing:
        return {{HAlign::Leading, down[along]}, {anchor.width() + p.gap, 0}};
    case PopupEdge::Leading:
        break;
    }
    return {{HAlign::Trailing, down[along]}, {-(anchor.width() + p.gap), 0}};
}

} // namespace

QRectF popupFrame(const QRectF& anchor, const QSizeF& size, const PopupPlacement& placement, const std::optional<QRectF>& screen)
{
    QRectF r = onEdge(placement.edge, anchor, size, placement.along, placement.gap);
    if (!placement.keepOnScreen || !screen)
        return r;
    static constexpr PopupEdge opposite[] = {PopupEdge::Above, PopupEdge::Below, PopupEdge::Leading, PopupEdge::Trailing};
    if (!screen->contains(r)) {
        const QRectF other = onEdge(opposite[int(placement.edge)], anchor, size, placement.along, placement.gap);
        if (screen->contains(other))
            r = other;
    }
    // Slide along the screen's edges so that the whole pop-up shows.
    r.moveLeft(std::clamp(r.left(), screen->left(), std::max(screen->left(), screen->right() - r.width())));
    r.moveTop(std::clamp(r.top(), screen->top(), std::max(screen->top(), screen->bottom() - r.height())));
    return r;
}

Popup Popup::menu(bool presented, View content, std::function<void()> onDismiss)
{
    // Kept on the screen as the desktop's own menus are: a list opened low in a laptop's screen
    // ran past its bottom edge, its last rows out of reach.
    return {presented, PopupKind::Menu, std::move(content), {PopupEdge::Below, PopupAlign::Trailing, 6, true}, 0,
            std::move(onDismiss)};
}

Popup Popup::tooltip(bool presented, View content, std::function<void()> onDismiss)
{
    return {presented, PopupKind::Tooltip, std::move(content), {PopupEdge::Above, PopupAlign::Center, 8, false}, 0.25,
            std::move(onDismiss)};
}

Popup Popup::popover(bool presented, View content, std::function<void()> onDismiss)
{
    return {presented, PopupKind::Popover, std::move(content), {PopupEdge::Below, PopupAlign::Leading, 6, true}, 0,
            std::move(onDismiss)};
}

namespace {
std::function<void()> closing(const Binding<bool>& presented)
{
    return [set = presented.set] { set(false); };
}
} // namespace

Popup Popup::menu(Binding<bool> presented, View content)
{
    Popup p = menu(presented(), std::move(content), closing(presented));
    p.presentedNow = presented.get;
    return p;
}

Popup Popup::tooltip(Binding<bool> presented, View content)
{
    Popup p = tooltip(presented(), std::move(content), closing(presented));
    p.presentedNow = presented.get;
    return p;
}

Popup Popup::popover(Binding<bool> presented, View content)
{
    Popup p = popover(presented(), std::move(content), closing(presented));
    p.presentedNow = presented.get;
    return p;
}

const PreferenceKey<std::vector<PresentedPopup>>& presentedPopupsKey()
{
    static const PreferenceKey<std::vector<PresentedPopup>> key(
        {}, [](std::vector<PresentedPopup>& value, const std::vector<PresentedPopup>& next) {
            value.insert(value.end(), next.begin(), next.end());
        });
    return key;
}

View Popup::body(View anchor) const
{
    // Always the same wrapping, presented or not, so that the view keeps its identity
    // (and its state) when the pop-up comes and goes.
    return Lazy([popup = *this, anchor](const LayoutContext& ctx) {
        const QString identity = ctx.identity();
        const std::shared_ptr<const Environment> env = ctx.envPtr();
        // A menu or a popover is read as open or closed on the view it belongs to.
        const View shown = popup.interactive() ? anchor.accessibilityExpanded(popup.isPresented) : anchor;
        return anchorPreference<std::vector<PresentedPopup>>(shown, presentedPopupsKey(), [popup, identity, env](const Anchor& a) {
            return std::vector<PresentedPopup>{{identity, popup, a, env}};
        });
    });
}

std::vector<PresentedPopup> popupsIn(const Placed& root)
{
    return preferenceValue(root, presentedPopupsKey());
}

View drawPopupsInPlace(View root)
{
    return overlayPreferenceValue<std::vector<PresentedPopup>>(
        root, presentedPopupsKey(), [](const std::vector<PresentedPopup>& popups, const GeometryProxy& proxy) {
            std::vector<View> layers;
            for (const PresentedPopup& p : popups) {
                if (!p.popup.isPresented)
                    continue;
                const QRectF r = proxy.resolve(p.anchor);
                const InPlace at = inPlace(p.popup.placement, r.size());
                const std::shared_ptr<const Environment> env = p.environment;
                const View content = p.popup.content.fixedSize().offset(at.step.x(), at.step.y());
                layers.push_back(ColorView(Color::clear())
                                     .frame(r.width(), r.height())
                                     .overlay(content, at.alignment)
                                     .offset(r.x(), r.y())
                                     .transformEnvironment([env](Environment& e) {
                                         if (env)
                                             e = *env;
                                     })
                                     .id(p.identity));
            }
            if (layers.empty())
                return EmptyView();
            return ZStack(Alignment::topLeading(), std::move(layers))
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
                .allowsHitTesting(false);
        });
}

} // namespace tovik::ui
