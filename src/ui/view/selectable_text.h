#pragma once

#include <QString>

#include "ui/view/view.h"

namespace tovik::ui {

// One line of text the user can select and copy, drawn as Text(text) is in the same
// environment (font, colour, a line limit of 1 and a tail truncation set around it): a drag
// selects characters (a new drag replaces the selection), a double click the whole text, Ctrl+C copies the selection and Ctrl+A
// selects all. A selection that reaches the ellipsis of a cut text copies to the text's end,
// so the whole text can be copied although not all of it shows. In an offscreen render it
// draws exactly as the plain text does.
View SelectableText(const QString& text);

} // namespace tovik::ui
