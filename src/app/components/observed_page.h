#pragma once

#include <functional>

#include "ui/view/observing.h"

namespace tovik {

// A page over a model of its own: the model's change builds and lays out the page alone, not
// the window around it. It fills the space the window gives it, so that a change of its content
// never changes its size (which would take the whole window's layout again).
// A model that announces the page's own share of its changes apart names that signal.
template <typename Model, typename Signal>
ui::View observedPage(Model& page, Signal signal, std::function<ui::View()> body)
{
    return ui::Observing(&page, signal, [body = std::move(body)] {
        return body().frame({.minWidth = 0, .maxWidth = ui::kInfinity, .minHeight = 0, .maxHeight = ui::kInfinity,
                             .alignment = ui::Alignment::topLeading()});
    });
}

template <typename Model>
ui::View observedPage(Model& page, std::function<ui::View()> body)
{
    return observedPage(page, &Model::changed, std::move(body));
}

} // namespace tovik
