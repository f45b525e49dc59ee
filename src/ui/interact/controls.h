#pragma once

#include <functional>

#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::ui {

// A button: runs the action on a click released over it. Its label is drawn by the
// environment's button style (`.buttonStyle(...)`), which sees whether the button is
// pressed; without a style the label is shown as it is. Disabled by the environment,
// it ignores clicks.
// It takes the keyboard focus (a Tab stop; Space and Return press it).
View Button(std::function<void()> action, View label);
// Set inside a menu's content: its buttons are read as menu items.
const EnvironmentKey<bool>& menuItemsKey();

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
    QString accessibilityLabel;           // its name to a screen reader; the placeholder when empty
};

// A text field: a native Qt editor placed by the host at the view's frame, in the
// environment's font and foreground colour, with no frame or background of its own.
// Without a host (an offscreen render) it draws its text, or its placeholder, as
// static text.
View TextField(TextFieldSpec spec);

} // namespace tovik::ui
