#pragma once

#include "core/text/snippet.h"
#include "ui/view/view.h"

#include <vector>

namespace tovik {

// A snippet on one line, as the list and the import's review show it: the cue in bold, an
// arrow, then the text with its line breaks read as spaces, at most one line of it.
std::vector<ui::View> SnippetLine(const Snippet& snippet);

} // namespace tovik
