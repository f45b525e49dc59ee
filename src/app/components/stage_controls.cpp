#include "app/components/stage_controls.h"

#include <QVariant>

#include "app/components/on_art_palette.h"
#include "app/design/button_fills.h"
#include "app/design/hover_face.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

namespace tovik::components {

using namespace tovik::ui;
using design::SVGIcon;
namespace Calm = design::Calm;
namespace Fonts = design::Fonts;

namespace {

// The light button on art is filled as a button on teal.
Color onArtFill(bool hover)
{
    const design::ButtonFills& fills = design::buttonFills(design::CalmButtonStyle::OnTeal);
    return hover ? fills.hovered : fills.normal;
}

View hovering(std::function<View(bool hover)> face, std::function<void()> action, const QString& label, bool pressStyle,
              std::optional<QString> tooltip = std::nullopt)
{
    const View button = Button(std::move(action), EmptyView())
                            .buttonStyle(design::HoverFace{.face = std::move(face), .press = pressStyle})
                            .accessibilityLabel(label);
    return tooltip ? button.help(*tooltip) : button;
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
                .background(shape.fill(onArtFill(hover)))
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
                .foregroundStyle(hover ? OnArt::text : OnArt::textRest)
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
                .foregroundStyle(OnArt::text)
                .frame(28, 28)
                .background(Shape::circle().fill(hover ? OnArt::closeDiscLit : OnArt::closeDisc))
                .contentShape(Shape::circle());
        },
        std::move(action), label, false, label);
}

} // namespace tovik::components
