#pragma once

#include "ui/text/styled_text.h"
#include "ui/view/view.h"

namespace tovik::ui {

// Text in the environment's font, colour, line limit, truncation and spacing;
// runs may set their own. Verbatim: nothing is looked up for translation.
View Text(const StyledText& text);
inline View Text(const QString& text) { return Text(StyledText(text)); }

} // namespace tovik::ui
