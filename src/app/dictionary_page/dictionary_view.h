#pragma once

#include "ui/view/view.h"

namespace tovik {

class DictionaryPageModel;

// The Dictionary page of the main window, drawn from its page model.
ui::View DictionaryView(DictionaryPageModel& page);

} // namespace tovik
