#include "app/design/buttons.h"
#include "app/design/type_scale.h"

#include "app/design/tone.h"
#include "app/design/typography.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/layout/custom_layout.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/scroll_to.h"

namespace tovik::design {

using namespace tovik::ui;

View PressStyle::body(const ButtonConfiguration& button) const
{
    // Made once: a spring works out its settling time in thousands of steps, which every
    // button of every frame would otherwise pay again.
    static const Animation press = Animation::spring(0.25, 0.7);
    return button.label.scaleEffect(button.isPressed ? 0.97 : 1)
        .opacity(button.isPressed ? 0.85 : 1)
        .animation(press, button.isPressed);
}

namespace {

// The page buttons' own colours: the faint lift under a raised one, and the light button's
// face and ink.
namespace PageButtonPalette {
inline constexpr Tone lift{0x000000, 0.05};
inline constexpr Tone lightFace{0xFFFFFF, 0.94};
inline constexpr Tone lightInk{0x0A3631};
} // namespace PageButtonPalette

struct PageButtonLook {
    double iconSize;
    Font titleFont;
    Paint label;
    double horizontal;
    double vertical;
    double radius;
    Paint fill;
    std::optional<Color> border;
    bool shadow = false;
};

View pageButton(const QString& title, std::optional<SVGIcon> leading, std::optional<SVGIcon> trailing,
                const PageButtonLook& look, std::function<void()> action)
{
    // Icons stand in for the system symbols at the symbol's point size and semibold stroke.
    auto icon = [&](const SVGIcon& i) { return CalmIcon(i, look.iconSize, 2); };
    const Shape shape = Shape::roundedRect(look.radius);
    View background = shape.fill(look.fill);
    if (look.border)
        background = background.overlay(shape.strokeBorder(*look.border, 0.75));
    if (look.shadow)
        background = background.shadow(PageButtonPalette::lift, 1, 0, 1);
    const View label = HStack(VAlign::Center, 7,
                              {
                                  leading ? icon(*leading) : EmptyView(),
                                  Text(title).font(look.titleFont),
                                  trailing ? icon(*trailing) : EmptyView(),
                              })
                           .foregroundStyle(look.label)
                           .padding(Edge::Horizontal, look.horizontal)
                           .padding(Edge::Vertical, look.vertical)
                           .background(background)
                           .contentShape(Shape::rect());
    return Button(std::move(action), label).buttonStyle(PressStyle{}).accessibilityLabel(title);
}

} // namespace

View InkButton(const QString& title, std::optional<SVGIcon> icon, std::function<void()> action)
{
    return pageButton(title, std::move(icon), std::nullopt,
                      {12, Fonts::calmDetailBold(), Theme::main(), 15, 9, 9, Theme::t1(), std::nullopt},
                      std::move(action));
}

View SoftButton(const QString& title, std::optional<SVGIcon> icon, const Color& color, std::function<void()> action)
{
    return pageButton(title, std::move(icon), std::nullopt,
                      {12, Fonts::calmFootnoteBold(), color, 13, 7.5, 8, Theme::btn(), Theme::btnEdge(), true},
                      std::move(action));
}

View LightButton(const QString& title, std::function<void()> action)
{
    return pageButton(title, std::nullopt, SVGIcon::arrowRight(),
                      {11, Fonts::calmDetailBold(), PageButtonPalette::lightInk, 15, 9, 10, PageButtonPalette::lightFace, std::nullopt},
                      std::move(action));
}

View PageScroll(View content)
{
    return EnvironmentReader([content](const Environment& env) {
        if (!env.isSnapshot)
            return ScrollView(content, true);
        return ScrolledIntoSight(ColorView(Color::clear()).overlay(content, Alignment::top()).clipped(false));
    });
}

} // namespace tovik::design
