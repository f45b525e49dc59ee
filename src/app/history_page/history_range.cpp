#include "app/history_page/history_range.h"

#include <QTimeZone>
#include <limits>

namespace tovik::HistoryRanges {

const QList<HistoryRange>& allCases()
{
    static const QList<HistoryRange> all = {HistoryRange::today, HistoryRange::week, HistoryRange::month, HistoryRange::all};
    return all;
}

QString rawValue(HistoryRange range)
{
    switch (range) {
    case HistoryRange::today:
        return QStringLiteral("today");
    case HistoryRange::week:
        return QStringLiteral("week");
    case HistoryRange::month:
        return QStringLiteral("month");
    case HistoryRange::all:
        break;
    }
    return QStringLiteral("all");
}

QString title(HistoryRange range, const QDateTime& now, const QLocale& locale)
{
    switch (range) {
    case HistoryRange::today:
        return QStringLiteral("Today");
    case HistoryRange::week:
        return QStringLiteral("7 days");
    case HistoryRange::month:
        return locale.standaloneMonthName(now.date().month(), QLocale::LongFormat);
    case HistoryRange::all:
        break;
    }
    return QStringLiteral("All time");
}

Window::Window(HistoryRange range, const QDateTime& now)
    : m_from(std::numeric_limits<qint64>::min())
    , m_until(std::numeric_limits<qint64>::max())
{
    const QDate day = now.date();
    const QTimeZone zone = now.timeZone();
    switch (range) {
    case HistoryRange::today:
        m_from = day.startOfDay(zone).toMSecsSinceEpoch();
        m_until = day.addDays(1).startOfDay(zone).toMSecsSinceEpoch();
        break;
    case HistoryRange::week:
        // Strictly later than the same clock time seven calendar days before.
        m_from = now.addDays(-7).toMSecsSinceEpoch() + 1;
        break;
    case HistoryRange::month: {
        const QDate first(day.year(), day.month(), 1);
        m_from = first.startOfDay(zone).toMSecsSinceEpoch();
        m_until = first.addMonths(1).startOfDay(zone).toMSecsSinceEpoch();
        break;
    }
    case HistoryRange::all:
        break;
    }
}

} // namespace tovik::HistoryRanges
