#include "app/history_page/history_listing.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

namespace tovik::HistoryDays {

namespace {

// The locale's long date without its year: "dddd, MMMM d".
QString monthDayFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression year(QStringLiteral("[\\s,.]*y+[^\\sdMy]*"));
    format.remove(year);
    return format.trimmed();
}

} // namespace

QString label(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    const QDateTime local = date.toTimeZone(now.timeZone());
    const QDate day = local.date();
    const QDate today = now.date();
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    if (local > today.addDays(-6).startOfDay(now.timeZone()))
        return locale.dayName(day.dayOfWeek(), QLocale::LongFormat);
    if (local < now.addYears(-1))
        return locale.toString(day, locale.dateFormat(QLocale::LongFormat));
    return locale.toString(day, monthDayFormat(locale));
}

HistoryListing listing(HistoryVisible visible, const QDateTime& now, const QLocale& locale, const HistoryRowHeights& heights)
{
    HistoryListing out;
    out.rows.reserve(size_t(visible.size()) + 64);
    out.ids.reserve(size_t(visible.size()) + 64);
    // The list is newest first: a label holds for the run of entries inside one calendar
    // day, so it is worked out once per day rather than once per entry.
    const QTimeZone zone = now.timeZone();
    qint64 dayFrom = 1;
    qint64 dayUntil = 0;
    QString current;
    for (qsizetype i = 0; i < visible.size(); ++i) {
        const QDateTime& date = createdAt(visible[i]);
        const qint64 ms = date.toMSecsSinceEpoch();
        if (ms <= dayFrom || ms >= dayUntil) { // midnight itself may label apart
            const QDate day = date.toTimeZone(zone).date();
            dayFrom = day.startOfDay(zone).toMSecsSinceEpoch();
            dayUntil = day.addDays(1).startOfDay(zone).toMSecsSinceEpoch();
            QString next = label(date, now, locale);
            if (out.rows.empty() || next != current) {
                current = std::move(next);
                out.rows.push_back({true, out.rows.empty(), current, -1});
                out.ids.push_back(QStringLiteral("day-") + current);
            }
        }
        out.rows.push_back({false, false, {}, i});
        out.ids.push_back(itemID(visible[i]).key());
        out.commands += visible[i].isCommand() ? 1 : 0;
    }
    auto tops = std::make_shared<std::vector<double>>();
    tops->reserve(out.rows.size() + 1);
    double y = 0;
    for (const HistoryListing::Row& row : out.rows) {
        tops->push_back(y);
        y += row.header ? heights.label + (row.first ? 0 : heights.groupGap) : heights.entry;
    }
    tops->push_back(y);
    out.tops = std::move(tops);
    out.visible = std::move(visible);
    return out;
}

int keyTarget(const HistoryListing& listing, int from, int key, int page)
{
    std::vector<int> entries;
    entries.reserve(listing.rows.size());
    for (int i = 0; i < int(listing.rows.size()); ++i)
        if (!listing.rows[size_t(i)].header)
            entries.push_back(i);
    if (entries.empty())
        return -1;
    const auto at = std::lower_bound(entries.begin(), entries.end(), from);
    const int pos = at == entries.end() ? int(entries.size()) - 1 : int(at - entries.begin());
    const int last = int(entries.size()) - 1;
    page = std::max(1, page);
    int to = -1;
    switch (key) {
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = last; break;
    case Qt::Key_PageDown: to = std::min(last, pos + page); break;
    case Qt::Key_PageUp: to = std::max(0, pos - page); break;
    default: return -1;
    }
    return to == pos && entries[size_t(pos)] == from ? -1 : entries[size_t(to)];
}

} // namespace tovik::HistoryDays
