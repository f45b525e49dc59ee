#include "core/insights/calendar.h"

#include <QTimeZone>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace tovik {
namespace {

// en_US gives Sunday-first weeks and a Saturday-Sunday weekend whatever the user's locale.
std::unique_ptr<icu::Calendar> makeCalendar(icu::TimeZone* zone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale("en", "US"), status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), status);
    }
    calendar->setFirstDayOfWeek(UCAL_SUNDAY);
    return calendar;
}

icu::TimeZone* zoneFor(const QString& zoneId)
{
    const std::u16string id = zoneId.toStdU16String();
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString(id.data(), int32_t(id.size())));
    if (*zone == icu::TimeZone::getUnknown()) {
        delete zone;
        return icu::TimeZone::getGMT()->clone();
    }
    return zone;
}

UDate toUDate(const QDateTime& when)
{
    return UDate(when.toMSecsSinceEpoch());
}

QDateTime fromUDate(UDate date)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(date), Qt::UTC);
}

int get(icu::Calendar& calendar, UCalendarDateFields field)
{
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar.get(field, status);
    return U_SUCCESS(status) ? value : 0;
}

QDateTime timeOf(icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate date = calendar.getTime(status);
    return fromUDate(U_SUCCESS(status) ? date : 0);
}

void setTime(icu::Calendar& calendar, const QDateTime& when)
{
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(toUDate(when), status);
}

void clearToDate(icu::Calendar& calendar, int year, int month, int day)
{
    calendar.clear();
    calendar.set(year, month - 1, day, 0, 0, 0);
}

} // namespace

Calendar::Calendar() : calendar_(makeCalendar(icu::TimeZone::createDefault())) {}

Calendar::Calendar(const QString& zoneId) : calendar_(makeCalendar(zoneFor(zoneId))) {}

Calendar::Calendar(const Calendar& other) : calendar_(other.calendar_->clone()) {}

Calendar& Calendar::operator=(const Calendar& other)
{
    if (this != &other) {
        calendar_.reset(other.calendar_->clone());
        day_.reset();
    }
    return *this;
}

const Calendar::Day* Calendar::cachedDay(const QDateTime& when) const
{
    const qint64 ms = when.toMSecsSinceEpoch();
    if (day_ && ms >= day_->start && ms < day_->end)
        return &*day_;
    setTime(*calendar_, when);
    const int number = get(*calendar_, UCAL_JULIAN_DAY);
    Fields f{get(*calendar_, UCAL_YEAR),        get(*calendar_, UCAL_MONTH) + 1, get(*calendar_, UCAL_DATE),
             get(*calendar_, UCAL_HOUR_OF_DAY), get(*calendar_, UCAL_MINUTE),    get(*calendar_, UCAL_DAY_OF_WEEK)};
    const qint64 start = startOfDayNumber(number).toMSecsSinceEpoch();
    const qint64 end = startOfDayNumber(number + 1).toMSecsSinceEpoch();
    // Days of daylight-saving changes keep asking ICU for their hours.
    if (end - start != 86'400'000 || ms < start || ms >= end) {
        day_.reset();
        return nullptr;
    }
    day_ = Day{start, end, number, f};
    return &*day_;
}

Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;
Calendar::~Calendar() = default;

QString Calendar::zoneId() const
{
    icu::UnicodeString id;
    calendar_->getTimeZone().getID(id);
    return QString(reinterpret_cast<const QChar*>(id.getBuffer()), id.length());
}

Calendar::Fields Calendar::fields(const QDateTime& when) const
{
    if (const Day* day = cachedDay(when)) {
        const qint64 into = when.toMSecsSinceEpoch() - day->start;
        Fields f = day->fields;
        f.hour = int(into / 3'600'000);
        f.minute = int(into % 3'600'000 / 60'000);
        return f;
    }
    setTime(*calendar_, when);
    return {get(*calendar_, UCAL_YEAR),        get(*calendar_, UCAL_MONTH) + 1, get(*calendar_, UCAL_DATE),
            get(*calendar_, UCAL_HOUR_OF_DAY), get(*calendar_, UCAL_MINUTE),    get(*calendar_, UCAL_DAY_OF_WEEK)};
}

QDateTime Calendar::startOfDay(const QDateTime& when) const
{
    return startOfDayNumber(dayNumber(when));
}

QDateTime Calendar::addDays(const QDateTime& when, int days) const
{
    setTime(*calendar_, when);
    UErrorCode status = U_ZERO_ERROR;
    calendar_->add(UCAL_DATE, days, status);
    return timeOf(*calendar_);
}

QDateTime Calendar::addMonths(const QDateTime& when, int months) const
{
    setTime(*calendar_, when);
    UErrorCode status = U_ZERO_ERROR;
    calendar_->add(UCAL_MONTH, months, status);
    return timeOf(*calendar_);
}

QDateTime Calendar::date(int year, int month, int day) const
{
    clearToDate(*calendar_, year, month, day);
    return timeOf(*calendar_);
}

QDateTime Calendar::startOfMonth(const QDateTime& when) const
{
    const Fields f = fields(when);
    return date(f.year, f.month, 1);
}

QDateTime Calendar::startOfYear(const QDateTime& when) const
{
    return date(fields(when).year, 1, 1);
}

QDateTime Calendar::startOfWeek(const QDateTime& when) const
{
    const Fields f = fields(when);
    return startOfDayNumber(dayNumber(when) - (f.weekday - UCAL_SUNDAY));
}

int Calendar::dayNumber(const QDateTime& when) const
{
    if (const Day* day = cachedDay(when))
        return day->number;
    setTime(*calendar_, when);
    return get(*calendar_, UCAL_JULIAN_DAY);
}

QDateTime Calendar::startOfDayNumber(int dayNumber) const
{
    calendar_->clear();
    calendar_->set(UCAL_JULIAN_DAY, dayNumber);
    // A zone that skips midnight starts that day at the first hour it has.
    return timeOf(*calendar_);
}

int Calendar::daysBetween(const QDateTime& from, const QDateTime& to) const
{
    return dayNumber(to) - dayNumber(from);
}

int Calendar::daysInMonth(int year, int month) const
{
    clearToDate(*calendar_, year, month, 1);
    UErrorCode status = U_ZERO_ERROR;
    const int days = calendar_->getActualMaximum(UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

int Calendar::daysInYear(int year) const
{
    return dayNumber(date(year + 1, 1, 1)) - dayNumber(date(year, 1, 1));
}

bool Calendar::isWeekend(const QDateTime& when) const
{
    const int weekday = fields(when).weekday;
    return weekday == UCAL_SATURDAY || weekday == UCAL_SUNDAY;
}

double Calendar::hoursInDay(const QDateTime& when) const
{
    const int day = dayNumber(when);
    return double(startOfDay(when).msecsTo(startOfDayNumber(day + 1))) / 3'600'000.0;
}

} // namespace tovik
