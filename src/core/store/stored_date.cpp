#include "core/store/stored_date.h"

#include <cstdio>

namespace tovik {

namespace {

constexpr qint64 msPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-date algorithm).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

void civilFromDays(qint64 z, qint64& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = qint64(yoe) + era * 400 + (m <= 2);
}

unsigned daysInMonth(qint64 y, unsigned m)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Reads `count` decimal digits at pos; -1 when any is not a digit.
int digits(QStringView text, qsizetype pos, int count)
{
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

QString storedDateText(const QDateTime& date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    qint64 days = ms / msPerDay;
    qint64 rest = ms % msPerDay;
    if (rest < 0) {
        rest += msPerDay;
        --days;
    }
    qint64 y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, y, m, d);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02d:%02d:%02d.%03d", static_cast<long long>(y), m, d,
                  int(rest / 3600000), int(rest / 60000 % 60), int(rest / 1000 % 60), int(rest % 1000));
    return QString::fromLatin1(buffer);
}

std::optional<QDateTime> dateFromStoredText(QStringView text)
{
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || text.size() < 10 || text[4] != u'-' || text[7] != u'-'
        || unsigned(day) > daysInMonth(year, unsigned(month)))
        return std::nullopt;
    int hour = 0, minute = 0, second = 0, ms = 0;
    if (text.size() > 10) {
        if ((text[10] != u' ' && text[10] != u'T') || text.size() < 16 || text[13] != u':')
            return std::nullopt;
        hour = digits(text, 11, 2);
        minute = digits(text, 14, 2);
        qsizetype pos = 16;
        if (text.size() > 16) {
            if (text[16] != u':')
                return std::nullopt;
            second = digits(text, 17, 2);
            pos = 19;
            if (text.size() > 19) {
                if (text[19] != u'.' || text.size() == 20)
                    return std::nullopt;
                int scale = 100;
                for (pos = 20; pos < text.size(); ++pos) {
                    const int digit = digits(text, pos, 1);
                    if (digit < 0)
                        return std::nullopt;
                    ms += digit * scale;
                    scale /= 10;
                }
            }
        }
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
            return std::nullopt;
    }
    const qint64 millis = daysFromCivil(year, unsigned(month), unsigned(day)) * msPerDay
        + ((hour * 60 + minute) * 60 + second) * 1000LL + ms;
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
}

} // namespace tovik
