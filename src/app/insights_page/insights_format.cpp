#include "app/insights_page/insights_format.h"

#include <QLocale>
#include <QTimeZone>
#include <cmath>

namespace tovik::Fmt {

namespace {

QDateTime inZone(const QDateTime& d, const Calendar& calendar)
{
    const QTimeZone zone(calendar.zoneId().toUtf8());
    return zone.isValid() ? d.toTimeZone(zone) : d.toLocalTime();
}

QString formatted(const QDateTime& d, const Calendar& calendar, const QString& pattern)
{
    return QLocale().toString(inZone(d, calendar), pattern);
}

bool sameDay(const QDateTime& a, const QDateTime& b, const Calendar& calendar)
{
    return calendar.dayNumber(a) == calendar.dayNumber(b);
}

} // namespace

QString day(const QDateTime& d, const Calendar& calendar)
{
    return formatted(d, calendar, QStringLiteral("ddd")) + QStringLiteral(", ") + shortDay(d, calendar);
}

QString relativeDay(const QDateTime& d, const QDateTime& now, const Calendar& calendar)
{
    if (sameDay(d, now, calendar))
        return QStringLiteral("today");
    if (sameDay(d, calendar.addDays(now, -1), calendar))
        return QStringLiteral("yesterday");
    return day(d, calendar);
}

QString longDay(const QDateTime& d, const Calendar& calendar)
{
    return formatted(d, calendar, QStringLiteral("MMMM d, yyyy"));
}

QString mediumDay(const QDateTime& d, const Calendar& calendar)
{
    return formatted(d, calendar, QStringLiteral("MMM d, yyyy"));
}

QString shortDay(const QDateTime& d, const Calendar& calendar)
{
    return formatted(d, calendar, QStringLiteral("MMM d"));
}

QString monthName(const QDateTime& d, const Calendar& calendar)
{
    return formatted(d, calendar, QStringLiteral("MMMM"));
}

QString shortMonth(const QDateTime& d, const Calendar& calendar)
{
    return formatted(d, calendar, QStringLiteral("MMM"));
}

QString span(const QDateTime& a, const QDateTime& b, const Calendar& calendar)
{
    if (sameDay(a, b, calendar))
        return shortDay(a, calendar);
    const Calendar::Fields fa = calendar.fields(a);
    const Calendar::Fields fb = calendar.fields(b);
    if (fa.year == fb.year && fa.month == fb.month)
        return shortDay(a, calendar) + QStringLiteral(" to ") + QString::number(fb.day);
    return shortDay(a, calendar) + QStringLiteral(" to ") + shortDay(b, calendar);
}

QString talk(double seconds)
{
    const auto s = qint64(std::round(seconds)); // halves away from zero
    if (s > 59) {
        const qint64 m = s / 60;
        const qint64 r = s % 60;
        return r == 0 ? QStringLiteral("%1 min").arg(m) : QStringLiteral("%1 min %2 s").arg(m).arg(r);
    }
    return QStringLiteral("%1 s").arg(s);
}

QString k(qint64 n)
{
    if (n >= 1000 && n % 1000 == 0)
        return QString::number(n / 1000) + u'k';
    return grouped(n);
}

QString list(const QStringList& items)
{
    if (items.size() < 2)
        return items.value(0);
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

QString grouped(qint64 n)
{
    return QLocale().toString(n);
}

QString shortNumber(double value)
{
    return QString::asprintf("%.1f", value).replace(QStringLiteral(".0"), QString());
}

} // namespace tovik::Fmt

namespace tovik {

QString spoken(const QString& s)
{
    QStringList pieces = s.split(u' ', Qt::SkipEmptyParts);
    for (QString& piece : pieces)
        if (piece == QStringLiteral("i"))
            piece = QStringLiteral("I");
    return pieces.join(u' ');
}

QString display(const QString& s)
{
    QString text = spoken(s);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace tovik
