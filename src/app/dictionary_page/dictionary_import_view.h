#pragma once

#include "core/text/dictionary_import.h"
#include "ui/view/view.h"

namespace tovik {

class DictionaryPageModel;

// The Dictionary's import card: a file to choose or drop, then the review of what it
// would add, then the add.
ui::View DictionaryImportCard(DictionaryPageModel& page);

// The chips of words (and fixes) that a plan would add, at most twelve of them.
ui::View ImportPreview(const DictionaryImport::Plan& plan);

} // namespace tovik
