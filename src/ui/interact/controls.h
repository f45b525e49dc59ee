#pragma once

#include <functional>

#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::ui {

// A button: runs the action on a click released over it; the label is drawn for
// the pressed state, so that press styles (scale 0.97 and the like) are the
// label's own. Disabled by the environment, it ignores clicks.
View Button(std::function<void()> action, std::function<View(bool pressed)> label);

// The action Return runs in the text fields below (onSubmit).
const EnvironmentKey<std::function<void()>>& submitActionKey();

enum class TextFieldKind : std::uint8_t { SingleLine, MultiLine, Secure };

struct TextFieldSpec {
    Binding<QString> text;
    QString placeholder;
    TextFieldKind kind = TextFieldKind::SingleLine;
    std::optional<Binding<bool>> focused; // set true to move the keyboard focus here
    Color placeholderColor = Color::rgb(154, 162, 165);
    int maxLength = -1;                   // characters; -1 for no limit
};

// A text field: a native Qt editor placed by the host at the view's frame, in the
// environment's font and foreground colour, with no frame or background of its own.
// Without a host (an offscreen render) it draws its text, or its placeholder, as
// static text.
View TextField(TextFieldSpec spec);

} // namespace tovik::ui
