#pragma once

#include "core/insights/calendar.h"
#include "core/insights/insights_range.h"
#include "core/insights/period.h"
#include "core/insights/talker_profile.h"
#include "core/insights/voice_print.h"
#include "ui/view/view.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>
#include <utility>

namespace tovik {

// The share poster's inputs: one insights range of the user's dictation.
struct SharePosterSpec {
    InsightsPeriod period;       // words, audio seconds, wpm of the range
    InsightsRange range = InsightsRange::week;
    int streak = 0;
    QString name;                // the user's first name; may be empty
    std::optional<InsightsProfile::Kind> talker; // the kind the user has been shown
    std::optional<QPointF> spot; // on the talker map (y up); read only with a kind
    QList<PrintStroke> strokes;
    qint64 allTimeWords = 0;
    QDateTime now;
};

// The poster's texts, each a pure function of its inputs.
namespace SharePosterText {
inline constexpr qint64 profileWords = 2000;
QString subject(const QString& name);                  // "Tamsel talks like"
QString dates(InsightsRange range, const QDateTime& now, const Calendar& calendar); // "Dec 9 to 15, 2026"
QString title(std::optional<InsightsProfile::Kind> talker); // "The Closer." or "Which one?"
QString line(std::optional<InsightsProfile::Kind> talker, qint64 allTimeWords);
// (label, value), three or four.
QList<std::pair<QString, QString>> facts(const InsightsPeriod& period, int streak);
// Where the dot sits: the spot with a kind, else the centre.
QPointF mapPoint(const SharePosterSpec& spec);
} // namespace SharePosterText

// A still poster of 540 × 675 points, always dark: who the user is as a talker, the map
// with their spot, the voiceprint medallion, the range's numbers and the mark.
ui::View SharePoster(const SharePosterSpec& spec);
// The poster as the share sheet and the files take it: 1080 × 1350 pixels (scale 2).
QImage renderSharePoster(const SharePosterSpec& spec, double scale = 2);

} // namespace tovik
