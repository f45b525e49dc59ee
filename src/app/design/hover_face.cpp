#include "app/design/hover_face.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"

namespace tovik::design {

using namespace tovik::ui;

View HoverFace::body(const ButtonConfiguration& button) const
{
    View shown = face(button.isHovered);
    if (fade)
        shown = shown.animation(*fade, button.isHovered);
    if (!press)
        return shown;
    ButtonConfiguration pressed = button;
    pressed.label = shown;
    return PressStyle{}.body(pressed);
}

Animation HoverFace::quickFade()
{
    return Calm::quick();
}

} // namespace tovik::design
