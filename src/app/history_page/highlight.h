#pragma once

#include "ui/text/styled_text.h"

#include <QList>
#include <QString>
#include <utility>

namespace tovik::Highlight {

// Where the query occurs in the text, left to right and never overlapping, ignoring case
// and accents ("cafe" finds "Café"): [start, end) positions in the text. A match must
// begin and end on whole characters of the text.
QList<std::pair<qsizetype, qsizetype>> matches(const QString& text, const QString& query);

// The text with every match behind the search mark; nothing else is styled.
ui::StyledText marked(const QString& text, const QString& query);

} // namespace tovik::Highlight
