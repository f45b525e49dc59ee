#include "app/design/calm_mark.h"
#include "app/design/duzazur_mark.h"
#include "ui/layout/stack.h"
#include "ui/draw/canvas.h"

#include <cmath>
#include <numbers>

namespace tovik::design {

ui::View CalmMark(const ui::Color& arch, const ui::Color& dot)
{
    return ui::ZStack(ui::Alignment::center(),
                      {
                          DuzazurMark{.parts = DuzazurMark::Parts::arc, .tight = true}.fill(arch),
                          DuzazurMark{.parts = DuzazurMark::Parts::dot, .tight = true}.fill(dot),
                      })
        .accessibilityHidden();
}

} // namespace tovik::design
