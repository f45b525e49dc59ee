#pragma once

#include "app/design/theme.h"
#include "ui/view/view.h"

namespace tovik::design {

enum class CalmButtonStyle : std::uint8_t { Primary, Secondary, Destructive, OnTeal };

// How a disabled filled button shows it: its own disabled fill, or its resting fill under
// a fade the control puts over the whole button.
enum class DisabledLook : std::uint8_t { OwnFill, Faded };

// The fills of a filled button style: at rest, under the pointer and disabled. On teal the
// pointer alone decides, even on a disabled button.
struct ButtonFills {
    Color normal;
    Color hovered;
    Color disabled;
    bool hoversWhenDisabled = false;

    Color of(const ui::ButtonConfiguration& button, DisabledLook look = DisabledLook::OwnFill) const;
};

// The one table of button fills, by style.
const ButtonFills& buttonFills(CalmButtonStyle style);

} // namespace tovik::design
