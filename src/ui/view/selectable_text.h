#pragma once

#include <QString>

#include "ui/text/styled_text.h"
#include "ui/view/view.h"

namespace tovik::ui {

// Text the user can select and copy, drawn as Text(text) is in the same environment (font,
// colour, line limit and truncation set around it; one line or many): a drag selects
// characters across lines (a new drag replaces the selection), a double click the whole text,
// Ctrl+C copies the selection and Ctrl+A selects all. A selection that reaches the ellipsis of a cut text copies to the text's end,
// so the whole text can be copied although not all of it shows. In an offscreen render it
// draws exactly as the plain text does.
View SelectableText(const QString& text);
// The same over styled runs (marks, strikes, colours), which copy as their plain text.
View SelectableText(const StyledText& text);

} // namespace tovik::ui
