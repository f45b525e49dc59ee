#pragma once

#include <QString>
#include <optional>

// The history search's index: an FTS5 table of trigrams beside each searched table
// ("dictation_search", "command_search"), kept in step by triggers. The index only
// narrows the rows down; the LIKE search then runs on those rows alone, so the results
// are exactly the LIKE search's.
namespace tovik::HistorySearch {

// The index's query for a LIKE search of `text` ("%" and "_" keeping their LIKE meaning):
// the trigrams of each run of three or more characters between the wildcards (eight at
// most, spread over them), all required. It finds every row the LIKE search finds (the
// index folds case as LIKE does for ASCII, and more), and maybe others. None when no run
// is that long: such a search reads every row.
std::optional<QString> trigramQuery(const QString& text);

} // namespace tovik::HistorySearch
