#pragma once

#include <QString>
#include <QStringList>

namespace tovik::PromptText {

// The text with "<" and ">" turned into "‹" and "›", so that a name or a word placed
// inside one of the prompt's tags can neither close that tag nor open another.
QString tagSafe(const QString& text);
// Each word made tag-safe, joined by ", ".
QString tagSafeList(const QStringList& words);

} // namespace tovik::PromptText
