#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

namespace tovik {

// The History page's date filter.
enum class HistoryRange : std::uint8_t { today, week, month, all };

namespace HistoryRanges {

const QList<HistoryRange>& allCases();
QString rawValue(HistoryRange range);
// "Today", "7 days", the current month's full name, "All time".
QString title(HistoryRange range, const QDateTime& now = QDateTime::currentDateTime(), const QLocale& locale = QLocale());

// The moments a range holds, worked out once for a list: today is the calendar day of
// `now` (in now's time zone), the week the rolling seven calendar days before now (the
// moment itself outside), the month the calendar month of now.
class Window {
public:
    Window(HistoryRange range, const QDateTime& now);
    bool contains(const QDateTime& date) const { return contains(date.toMSecsSinceEpoch()); }
    bool contains(qint64 msecs) const { return msecs >= m_from && msecs < m_until; }

private:
    qint64 m_from;
    qint64 m_until;
};

inline bool contains(HistoryRange range, const QDateTime& date, const QDateTime& now)
{
    return Window(range, now).contains(date);
}

} // namespace HistoryRanges

} // namespace tovik
