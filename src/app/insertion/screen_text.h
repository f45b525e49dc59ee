#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::CommandRequest {

// The text cut after maxWords words (runs of non-white-space), ending in " …"; none
// when nothing but white space is left.
std::optional<QString> capped(const QString& text, int maxWords);
// The texts read from a window as one context text: spaces collapsed, empty texts,
// lone punctuation and repeats of the last six kept texts dropped, then capped.
std::optional<QString> screenText(const QStringList& lines, int maxWords);

// The number of maximal runs of characters that are not white space.
int wordCount(const QString& text);

} // namespace tovik::CommandRequest
