#pragma once

#include "ui/view/view.h"

namespace tovik {

class CabinetModel;
class MainModel;

// The Cabinet section: what the user has collected by speaking, in three tabs (the seal
// grid, the shelf of books and the timeline of moments) under the page title.
ui::View CabinetView(MainModel& model, CabinetModel& cabinet);

} // namespace tovik
