#pragma once

#include "ui/view/view.h"

namespace tovik {

class MainModel;

// The reveal over the window's pages: the open reveal card on a dimmed backdrop, scaled
// down to fit a small window, and the share sheet. Escape folds the card away.
ui::View RevealLayer(MainModel& model);
// The share sheet of the reveal model, as the window presents it in a sheet.
ui::View withShareSheet(ui::View root, MainModel& model);

} // namespace tovik
