#include "app/design/toast.h"

#include "app/design/calm.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/time/transition.h"

namespace tovik::design {

using namespace tovik::ui;

View Toast(const ToastMessage& message)
{
    const Shape shape = Shape::roundedRect(12);
    return HStack(VAlign::Center, 12,
                  {
                      CalmIcon(message.icon, 18, 2).foregroundStyle(Calm::mintBright()),
                      Text(message.text).font(Fonts::calmBody()).foregroundStyle(Calm::text1()).lineLimit(2),
                  })
        .padding(Edge::Horizontal, 18)
        .padding(Edge::Vertical, 14)
        .background(shape.fill(Calm::ink()))
        .overlay(shape.strokeBorder(Calm::modalEdge(), 1))
        .shadow(Calm::menuShadow(), 16, 0, 12)
        .accessibilityElement(AccessibilityChildren::Combine)
        .accessibilityAddTraits(Trait::UpdatesFrequently)
        .accessibilityAnnouncement(message.text);
}

View ToastHost(const std::optional<ToastMessage>& message)
{
    return ZStack(Alignment::bottomTrailing(),
                  {
                      ColorView(Color::clear()),
                      message ? Toast(*message)
                                    .padding(Edge::Trailing, 24)
                                    .padding(Edge::Bottom, 24)
                                    .transition(Transition::move(Edge::Bottom).combined(Transition::opacity()))
                                    .id(message->text)
                              : EmptyView(),
                  })
        .allowsHitTesting(false);
}

const EnvironmentKey<ShowToastAction>& showToastKey()
{
    static const EnvironmentKey<ShowToastAction> key;
    return key;
}

} // namespace tovik::design
