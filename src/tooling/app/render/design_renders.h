#pragma once

#include <QDir>

namespace tovik::render {

// "--render-design": every control of the design system in each of its states, in the
// light and the dark scheme, one PNG each ("<name>-light.png", "<name>-dark.png").
void renderDesign(const QDir& folder);

} // namespace tovik::render
