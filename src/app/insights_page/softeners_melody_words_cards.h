#pragma once

#include "core/insights/deep_statistics.h"
#include "core/insights/insights_range.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// The softening phrases with their counts and the rate against the map's line.
namespace SoftenersCard {
std::optional<QString> rateLine(const std::optional<double>& per100);
ui::View view(const QList<InsightsCount>& rows, const std::optional<double>& per100);
} // namespace SoftenersCard

// How far the voice's pitch moves: a wave, a sentence and a key strip with the note lit.
namespace MelodyCard {
QString sentence(double semitones);
// The note number of a pitch, none unless it is positive and finite.
std::optional<int> midi(double hz);
ui::View view(double semitones, double hz);
} // namespace MelodyCard

// Words said for the first time in the range, as chips, and the vocabulary.
namespace NewWordsCard {
QString sentence(const std::optional<qint64>& newCount, qint64 vocabulary, InsightsRange range);
ui::View view(const QStringList& words, const std::optional<qint64>& newCount, qint64 vocabulary, InsightsRange range);
} // namespace NewWordsCard

} // namespace tovik
