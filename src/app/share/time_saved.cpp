#include "app/share/time_saved.h"

#include <algorithm>
#include <cmath>

namespace tovik::TimeSavedCard {

using namespace Qt::StringLiterals;

QString amount(double minutes, bool isShort)
{
    // Hours begin before the minutes would round up to 60.
    if (minutes >= 59.5) {
        const double h = minutes / 60;
        QString text;
        if (h < 9.95)
            text = QString::asprintf("%.1f", h).remove(u".0"_s);
        else
            text = QString::number(std::llround(std::min(h, 9.0e15)));
        if (isShort)
            return text + u" h"_s;
        return text == u"1"_s ? u"1 hour"_s : text + u" hours"_s;
    }
    const qint64 n = std::isnan(minutes) || minutes < 0 ? 0 : std::llround(minutes);
    if (isShort)
        return QString::number(n) + u" min"_s;
    return n == 1 ? u"1 minute"_s : QString::number(n) + u" minutes"_s;
}

double minutesSaved(double words, double audioSeconds)
{
    const double m = words / 41 - audioSeconds / 60;
    return std::isnan(m) ? 0 : std::max(0.0, m);
}

} // namespace tovik::TimeSavedCard
