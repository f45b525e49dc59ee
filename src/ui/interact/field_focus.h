#pragma once

#include <functional>

#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::ui {

// Whether a text field holds the keyboard, kept for what surrounds it to draw from (a border
// lit while the caret is in it), as a hover surface keeps the pointer's hover. The body hands
// `binding` to its field (TextFieldSpec::focused): the native editor's focus writes it, and
// writing true moves the keyboard there (Ctrl+F, a field that opens focused). `isFocused` is
// its value now; a render has no live editor, so there it is only what the view wrote itself.
// A change of focus lays out and draws this view alone again, where its size holds.
struct FieldFocus {
    Binding<bool> binding;
    bool isFocused = false;
};
using FieldFocusBody = std::function<View(const FieldFocus&, const LayoutContext&)>;
View WithFieldFocus(FieldFocusBody body);

} // namespace tovik::ui
