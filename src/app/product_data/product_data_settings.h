#pragma once

#include "core/product_data/product_data_mode.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

#include <QString>
#include <functional>

namespace tovik {

// The "Your words" section of the data and privacy page: what stays on this computer,
// what goes to the service and what never does, and the choice of how much to share.
namespace ProductDataSettings {

QString choiceTitle(ProductDataMode mode);
QString choiceDetail(ProductDataMode mode);
QString keptDetail(ProductDataMode mode);  // the first row's detail
QString shareDetail(ProductDataMode mode); // the second row's detail

// The menu's selection: writing another mode calls pick; writing the shown one does nothing.
ui::Binding<QVariant> selection(ProductDataMode mode, std::function<void(ProductDataMode)> pick);

// The section as it shows one mode; picking a choice calls pick with it.
ui::View section(ProductDataMode mode, std::function<void(ProductDataMode)> pick);

} // namespace ProductDataSettings

// The section over the stored mode, rebuilt whenever the mode changes (here, elsewhere in
// the program or on disk); a pick of another mode goes through ProductDataHooks::setMode.
ui::View SettingsProductDataSection();

} // namespace tovik
