#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/design/svg_icon.h"
#include "ui/view/environment.h"
#include "ui/view/view.h"

namespace tovik::design {

// A short message with an icon that shows in the window's corner for a moment.
struct ToastMessage {
    QString text;
    SVGIcon icon;
    bool operator==(const ToastMessage&) const = default;
};

// How long a toast stays up.
inline constexpr double kToastSeconds = 2.4;

ui::View Toast(const ToastMessage& message);
// The corner layer that shows the current toast, if any; it never takes a click.
ui::View ToastHost(const std::optional<ToastMessage>& message);

// What a view calls to raise a toast; under no host it does nothing.
struct ShowToastAction {
    std::function<void(const ToastMessage&)> action;
    void operator()(const ToastMessage& message) const
    {
        if (action)
            action(message);
    }
};
const ui::EnvironmentKey<ShowToastAction>& showToastKey();

} // namespace tovik::design
