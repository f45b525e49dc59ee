#include "app/components/hover_menu.h"

#include "core/concurrency/main_thread.h"

#include "app/design/calm.h"
#include "app/design/hover_face.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik::components {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View HoverMenuRow(const QString& title, const SVGIcon& icon, bool destructive, std::function<void()> action)
{
    const Shape shape = Shape::roundedRect(8);
    auto face = [=](bool hover) {
        return HStack(VAlign::Center, 12,
                                 {
                                     CalmIcon(icon, 18, 1.6),
                                     Text(title).font(Fonts::calmBody()),
                                     Spacer(),
                                 })
                              .foregroundStyle(destructive ? Calm::danger() : Calm::text1())
                              .padding(Edge::Horizontal, 12)
                              .padding(Edge::Vertical, 10)
                              .background(shape.fill(hover ? Calm::hoverSoft() : Color::clear()))
                              .contentShape(Shape::rect());
    };
    return Button(action, EmptyView()).buttonStyle(HoverFace{.face = face, .fade = std::nullopt}).accessibilityLabel(title);
}

} // namespace

View HoverMenu(const std::vector<HoverMenuItem>& items, std::function<void()> close)
{
    std::vector<View> rows;
    for (const HoverMenuItem& item : items) {
        if (item.kind == HoverMenuItem::Kind::Divider) {
            rows.push_back(ColorView(Calm::line()).frame(std::nullopt, 1).padding(Edge::Vertical, 4).padding(Edge::Horizontal, 8).id(item.id()));
            continue;
        }
        // The menu goes first, so that its presenter's state is reset before the action runs.
        auto pick = [close, action = item.action] {
            if (close)
                close();
            if (action)
                MainThread::post(action);
        };
        rows.push_back(HoverMenuRow(item.title, item.icon, item.destructive, pick).id(item.id()));
    }
    const Shape shape = Shape::roundedRect(12);
    return VStack(HAlign::Leading, 0, std::move(rows))
        .padding(6)
        .frame(230, std::nullopt)
        .background(shape.fill(Calm::menu()))
        .overlay(shape.strokeBorder(Calm::modalEdge(), 1))
        .shadow(Calm::menuShadow(), 20, 0, 16);
}

View CalmTooltip(const QString& text)
{
    const Shape shape = Shape::roundedRect(8);
    return Text(text)
        .font(Fonts::calmCaptionMedium())
        .foregroundStyle(Calm::text1())
        .lineLimit(1)
        .fixedSize()
        .padding(Edge::Horizontal, 10)
        .padding(Edge::Vertical, 6)
        .background(shape.fill(Calm::ink()))
        .overlay(shape.strokeBorder(Calm::modalEdge(), 1));
}

} // namespace tovik::components
