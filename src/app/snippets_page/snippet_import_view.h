#pragma once

#include "ui/view/view.h"

namespace tovik {

class SnippetsPageModel;

// The Snippets page's import card: a file, then the review of the snippets it brings.
ui::View SnippetImportCard(SnippetsPageModel& page);

} // namespace tovik
