#include "app/components/stage_controls.h"

#include <QVariant>

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik::components {

using namespace tovik::ui;
using design::SVGIcon;
namespace Calm = design::Calm;
namespace Fonts = design::Fonts;

namespace {

// A control whose hover flag fades in and out.
View hovering(std::function<View(bool hover)> face, std::function<void()> action, const QString& label, bool pressStyle,
              std::optional<QString> tooltip = std::nullopt)
{
    return Lazy([=](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        const QString key = ctx.identity() + QStringLiteral("#hover");
        const bool hover = rt->state<bool>(key, false);
        View button = Button(action, face(hover));
        if (pressStyle)
            button = button.buttonStyle(design::PressStyle{});
        button = button
                     .onHover([rt, key](bool inside) {
                         rt->withAnimation(Calm::quick(), [&] {
                             rt->state<bool>(key, false) = inside;
                             rt->invalidate();
                         });
                     })
                     .accessibilityLabel(label);
        return tooltip ? button.help(*tooltip) : button;
    });
}

} // namespace

View StageButton(const QString& title, std::function<void()> action)
{
    return hovering(
        [title](bool hover) {
            const Shape shape = Shape::roundedRect(10);
            return Text(title)
                .font(Fonts::calmBodyMedium())
                .foregroundStyle(Calm::onMint())
                .padding(EdgeInsets{10, 20, 10, 20})
                .background(shape.fill(hover ? Color::white() : Calm::text1()))
                .contentShape(shape);
        },
        std::move(action), title, true);
}

View StageTextButton(const QString& title, std::function<void()> action)
{
    return hovering(
        [title](bool hover) {
            return Text(title)
                .font(Fonts::calmBodyMedium())
                .foregroundStyle(Color::white(hover ? 1 : 0.92))
                .padding(Edge::Vertical, 10)
                .contentShape(Shape::rect());
        },
        std::move(action), title, false);
}

View StageClose(const QString& label, std::function<void()> action)
{
    return hovering(
        [](bool hover) {
            return design::CalmIcon(SVGIcon::close(), 14, 1.8)
                .foregroundStyle(Color::white())
                .frame(28, 28)
                .background(Shape::circle().fill(Color::white(hover ? 0.22 : 0.14)))
                .contentShape(Shape::circle());
        },
        std::move(action), label, false, label);
}

} // namespace tovik::components
