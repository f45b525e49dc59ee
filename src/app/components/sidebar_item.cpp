#include "app/components/sidebar_item.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/hover_face.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

View SidebarItem(const SVGIcon& icon, const QString& title, bool selected, std::function<void()> action)
{
    auto face = [icon, title, selected](bool h) {
        const Color& iconColor = selected ? Calm::mint() : h ? Calm::text1() : Calm::text2();
        return HStack(VAlign::Center, 12,
                   {
                       CalmIcon(icon, 18, 1.6).foregroundStyle(iconColor),
                       Text(title)
                           .font((selected ? Fonts::calmBodyMedium() : Fonts::calmBody()))
                           .foregroundStyle(selected || h ? Calm::text1() : Calm::text2())
                           .lineLimit(1),
                       Spacer(0),
                   })
                .padding(Edge::Horizontal, 12)
                .frame(std::nullopt, 40)
                .background(Shape::roundedRect(10).fill(selected ? Calm::selected() : h ? Calm::hover() : Color::clear()))
                .contentShape(Shape::rect());
    };
    // The same modifiers in every state, so the row keeps its identity when selected.
    return Button(std::move(action), EmptyView())
        .buttonStyle(HoverFace{.face = face})
        .accessibilityLabel(title)
        .accessibilityAddTraits(selected ? Trait::Selected : Trait::None);
}

} // namespace tovik
