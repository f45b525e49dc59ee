#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/design/svg_icon.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::components {

// The top bar of the list pages: text tabs with an underline under the chosen one and,
// at the trailing end, the page's tools.
ui::View LibraryTabs(const std::vector<QString>& tabs, ui::Binding<QString> selection, std::vector<ui::View> tools);

// A square icon button with a tooltip, known by its label. A render that shows it hovered
// draws its fill, and one that shows its tooltip draws the tooltip in place, under it.
ui::View LibraryTool(const design::SVGIcon& icon, const QString& label, const std::optional<QString>& tooltip,
                     std::function<void()> action);

// The search field of the list pages: focused as it appears; Escape clears it and asks
// to close, and so does losing the focus while empty.
ui::View LibrarySearch(const QString& placeholder, ui::Binding<QString> text, std::function<void()> close);

// The light text button of the list pages' banners.
ui::View BannerButton(const QString& title, std::function<void()> action);

} // namespace tovik::components
