#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace tovik {

// The Gregorian calendar every insight is counted in: days, weeks (Sunday first), months
// and years of one time zone, which the caller chooses so tests can pin it. Day steps are
// calendar steps, so a daylight-saving day of 23 or 25 hours is still one day.
//
// A value owns its own ICU calendar and is not safe to share between threads while in
// use; copies are independent, so give each thread its own copy.
class Calendar {
public:
    // The system's current zone.
    Calendar();
    // An IANA zone id such as "Europe/Berlin"; an unknown id gives UTC.
    explicit Calendar(const QString& zoneId);
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    Calendar(Calendar&&) noexcept;
    Calendar& operator=(Calendar&&) noexcept;
    ~Calendar();

    QString zoneId() const;

    struct Fields {
        int year = 0;
        int month = 0; // 1...12
        int day = 0; // 1...31
        int hour = 0;
        int minute = 0;
        int weekday = 0; // 1 = Sunday ... 7 = Saturday
    };
    Fields fields(const QDateTime& when) const;

    QDateTime startOfDay(const QDateTime& when) const;
    // The same wall-clock time the given number of calendar days later (earlier when negative).
    QDateTime addDays(const QDateTime& when, int days) const;
    QDateTime addMonths(const QDateTime& when, int months) const;
    // 00:00 of that date; month and day out of range roll over as the calendar does.
    QDateTime date(int year, int month = 1, int day = 1) const;
    QDateTime startOfMonth(const QDateTime& when) const;
    QDateTime startOfYear(const QDateTime& when) const;
    // 00:00 of the Sunday that begins the week of the given time.
    QDateTime startOfWeek(const QDateTime& when) const;

    // A number for the local date, one apart for consecutive days (the Julian day), so
    // day sets and day arithmetic can be plain integers.
    int dayNumber(const QDateTime& when) const;
    QDateTime startOfDayNumber(int dayNumber) const;
    // Calendar days from the day of `from` to the day of `to`.
    int daysBetween(const QDateTime& from, const QDateTime& to) const;

    int daysInMonth(int year, int month) const;
    int daysInYear(int year) const;
    // Saturday and Sunday.
    bool isWeekend(const QDateTime& when) const;
    // The length of the local day holding `when`, in hours: 23 or 25 on a daylight-saving day.
    double hoursInDay(const QDateTime& when) const;

private:
    // The last local day asked about: most questions come in runs from the same day, and
    // a plain 24-hour day answers them without asking ICU.
    struct Day {
        qint64 start = 0; // msecs since the epoch
        qint64 end = 0;
        int number = 0;
        Fields fields;
    };
    const Day* cachedDay(const QDateTime& when) const;

    std::unique_ptr<icu::Calendar> calendar_;
    mutable std::optional<Day> day_;
};

} // namespace tovik
