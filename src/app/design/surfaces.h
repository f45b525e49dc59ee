#pragma once

#include "ui/draw/shape.h"
#include "ui/view/view.h"

namespace tovik::design {

// A deep-teal card lit from above, with white text; its edges and shadows follow the scheme.
struct TealSurface {
    double radius = 16;
    ui::View body(ui::View content) const;
    // Where the top highlight has faded out, as a fraction of the height.
    static double highlightEnd(double radius);
};

// The plain card of light pages: a faint fill and a hairline edge.
struct CardSurface {
    double radius = 16;
    ui::View body(ui::View content) const;
};

// The decorative teal band behind recap posters: two glows and a large faint mark.
ui::View TealBand();

} // namespace tovik::design
