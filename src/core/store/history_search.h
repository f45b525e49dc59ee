#pragma once

#include <QString>
#include <optional>

// The history search's index: an FTS5 table of trigrams beside each searched table
// ("dictation_trigrams", "command_trigrams", their rows numbered by the negated id), kept
// in step by triggers. The index only narrows the rows down; the LIKE search then runs on
// those rows alone, so the results are exactly the LIKE search's.
namespace tovik::HistorySearch {

// The index's query for a LIKE search of `text` ("%" and "_" keeping their LIKE meaning):
// the trigrams of each run of three or more characters between the wildcards (eight at
// most, spread over them), all required. It finds every row the LIKE search finds (the
// index folds case as LIKE does for ASCII, and more), and maybe others. None when no run
// is that long: such a search reads every row.
std::optional<QString> trigramQuery(const QString& text);

// The same search with the trigrams inside words as well (eight at most, those spanning two
// words first): for a phrase whose pairs of words are common too, where the narrower query
// leaves thousands more candidates to read. None where it is trigramQuery's own.
std::optional<QString> widerTrigramQuery(const QString& text);

// The key a search of one or two characters is looked up by: the text with its ASCII
// letters in lower case, as the indexes of the texts' ends and the trigram index hold it.
// Its rows are those with a trigram that begins with the key and those with a text whose
// last two characters hold it (a letter: begin with it, or end the text). None for any
// other search, and for a key beyond ASCII or with a wildcard, whose folding the indexes
// may not share with LIKE: such a search reads every row.
std::optional<QString> shortKey(const QString& text);

} // namespace tovik::HistorySearch
