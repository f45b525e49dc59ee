#include "app/design/button_fills.h"

#include "app/design/calm.h"

namespace tovik::design {

using namespace tovik::ui;

Color ButtonFills::of(const ButtonConfiguration& button, DisabledLook look) const
{
    if (!button.isEnabled && !hoversWhenDisabled)
        return look == DisabledLook::Faded ? normal : disabled;
    return button.isHovered ? hovered : normal;
}

const ButtonFills& buttonFills(CalmButtonStyle style)
{
    static const ButtonFills primary{Calm::mint(), rgb(0x2BD6A6), Calm::mintDisabled()};
    static const ButtonFills secondary{Calm::secondary(), Color::white(0.11), Calm::secondary()};
    static const ButtonFills destructive{Calm::dangerFill(), rgb(0xFF8B7B, 0.2), Calm::dangerFill()};
    static const ButtonFills onTeal{Calm::text1(), Color::white(), Calm::text1(), true};
    switch (style) {
    case CalmButtonStyle::Primary:
        return primary;
    case CalmButtonStyle::Secondary:
        return secondary;
    case CalmButtonStyle::Destructive:
        return destructive;
    case CalmButtonStyle::OnTeal:
        break;
    }
    return onTeal;
}

} // namespace tovik::design
