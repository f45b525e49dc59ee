#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::components {

// The labelled single-line field of the word and snippet editors: a caption over a
// rounded box whose border turns mint while it has the keyboard focus.
struct LibraryField {
    std::optional<QString> label;
    QString placeholder;
    ui::Binding<QString> text;
    double height = 44;
    bool autofocus = false;               // take the focus 0.05 seconds after appearing
    std::function<void()> onSubmit = [] {};
    bool qaFocused = false;               // renders only: draw the field as focused

    ui::View body() const;
};

} // namespace tovik::components
