#include "app/posters/poster_text.h"

#include "core/brand/brand.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <utility>
#include <cmath>

namespace tovik::PosterText {

namespace {

// Rounded half away from zero into the range of a long long: a damaged history can hold any
// real as a duration, and llround of one outside the range gives any number at all.
long long whole(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9.2e18;
    return std::llround(std::clamp(value, -limit, limit));
}

} // namespace

QString roman(long long n)
{
    static constexpr std::array<std::pair<int, const char*>, 5> steps{{{10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}}};
    QString text;
    for (const auto& [value, symbol] : steps) {
        while (n >= value) {
            text += QLatin1String(symbol);
            n -= value;
        }
    }
    return text;
}

QString duration(double seconds)
{
    const long long n = std::isfinite(seconds) ? whole(seconds) : 0;
    if (n < 60)
        return QString::number(n) + QStringLiteral(" s");
    return QString::number(n / 60) + QStringLiteral(" min ") + QString::number(n % 60) + QStringLiteral(" s");
}

QString spelled(long long n)
{
    static const std::array<const char*, 11> words{"No",   "One", "Two",   "Three", "Four", "Five",
                                                   "Six",  "Seven", "Eight", "Nine",  "Ten"};
    if (n >= 0 && n <= 10)
        return QString::fromLatin1(words[size_t(n)]);
    return QString::number(n);
}

QString grouped(long long n)
{
    return QLocale().toString(n);
}

QString plain(long long n)
{
    return QString::number(n);
}

QString percent(double share)
{
    return QString::number(whole(share * 100));
}

QString oneDecimal(double value)
{
    return QString::asprintf("%.1f", value);
}

QString shortDay(const QDateTime& date)
{
    return QLocale().toString(date.date(), QStringLiteral("MMM d"));
}

QString weekdayDay(const QDateTime& date)
{
    return QLocale().toString(date.date(), QStringLiteral("dddd, MMM d"));
}

QString monthName(const QDateTime& date)
{
    return QLocale().standaloneMonthName(date.date().month(), QLocale::LongFormat);
}

QString shortMonthName(const QDateTime& date)
{
    return QLocale().standaloneMonthName(date.date().month(), QLocale::ShortFormat);
}

QString timeSaved(double minutes, bool shortForm)
{
    if (minutes >= 59.5) {
        const double hours = minutes / 60;
        QString text = hours < 9.95 ? QString::asprintf("%.1f", hours).remove(QStringLiteral(".0"))
                                    : QString::number(whole(hours));
        if (shortForm)
            return text + QStringLiteral(" h");
        return text == QStringLiteral("1") ? QStringLiteral("1 hour") : text + QStringLiteral(" hours");
    }
    const long long n = std::isfinite(minutes) && minutes > 0 ? whole(minutes) : 0;
    if (shortForm)
        return QString::number(n) + QStringLiteral(" min");
    return n == 1 ? QStringLiteral("1 minute") : QString::number(n) + QStringLiteral(" minutes");
}

double minutesSaved(long long words, double audioSeconds)
{
    return std::max(0.0, double(words) / 41.0 - audioSeconds / 60.0);
}

QString folderName(const QString& title)
{
    return Brand::name() + QStringLiteral(", ") + title;
}

QString fileName(const QString& title, int index)
{
    return folderName(title) + QStringLiteral(", Room ") + roman(index + 1);
}

} // namespace tovik::PosterText
