#pragma once

#include "ui/view/view.h"

namespace tovik::ui {

// A surface that follows the pointer without being a button (a row holding buttons of its
// own, a card): `style` draws it from a ButtonConfiguration whose `isHovered` says whether
// the pointer is over it or the keyboard's focus (its ring showing) is on a control inside
// (`isPressed` stays false; `isEnabled` is the environment's). It is no Tab stop and runs nothing; a hover changes how it draws, so it is laid out again alone
// where its size holds. Buttons inside keep their own styles: the surface's is not theirs.
// A surface with a `name` is drawn hovered where a render shows it so (`shown_state.h`).
using HoverStyleBody = std::function<View(const ButtonConfiguration&)>;
View HoverSurface(View label, HoverStyleBody style, QString name = {});

template <typename S>
    requires ButtonStyle<S>
View HoverSurface(View label, S style, QString name = {})
{
    return HoverSurface(std::move(label), HoverStyleBody([style = std::move(style)](const ButtonConfiguration& c) {
                            return View(style.body(c));
                        }),
                        std::move(name));
}

} // namespace tovik::ui
