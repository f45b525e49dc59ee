#pragma once

#include "ui/view/view.h"

#include <QString>
#include <functional>

namespace tovik {

class DictionaryPageModel;

// The Dictionary page's banner: the user's words floating over the art, "Add a word",
// and the words heard in recent corrections as chips that add them with one click.
ui::View DictionaryBanner(DictionaryPageModel& page);

// One suggested word; a click adds it.
ui::View SuggestionChip(const QString& word, std::function<void()> action);

// The "Learned" pill of the rows that came from corrections.
ui::View LearnedBadge();

} // namespace tovik
