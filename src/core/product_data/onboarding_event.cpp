#include "core/product_data/onboarding_event.h"

#include "core/text/reference_date.h"

#include <QJsonValue>

namespace tovik {

using namespace Qt::StringLiterals;

QString uploadDate(const QDateTime& date)
{
    QDateTime utc = date.toUTC();
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(Qt::ISODate);
}

QJsonObject toJson(const OnboardingEvent& event)
{
    QJsonObject object{
        {u"at"_s, secondsSinceReferenceDate(event.at)},
        {u"step"_s, event.step},
        {u"event"_s, event.event},
        {u"seconds"_s, event.seconds},
    };
    if (event.detail)
        object.insert(u"detail"_s, *event.detail);
    return object;
}

std::optional<OnboardingEvent> onboardingEventFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto at = referenceDateFromJson(o.value(u"at"_s));
    const QJsonValue detail = o.value(u"detail"_s);
    if (!at || !o.value(u"step"_s).isString() || !o.value(u"event"_s).isString() || !o.value(u"seconds"_s).isDouble())
        return std::nullopt;
    if (!detail.isUndefined() && !detail.isNull() && !detail.isString())
        return std::nullopt;
    OnboardingEvent event{*at, o.value(u"step"_s).toString(), o.value(u"event"_s).toString(), std::nullopt,
                          o.value(u"seconds"_s).toDouble()};
    if (detail.isString())
        event.detail = detail.toString();
    return event;
}

QJsonObject uploadRow(const OnboardingEvent& event)
{
    return {
        {u"at"_s, uploadDate(event.at)},
        {u"step"_s, event.step},
        {u"event"_s, event.event},
        {u"detail"_s, event.detail ? QJsonValue(*event.detail) : QJsonValue(QJsonValue::Null)},
        {u"seconds"_s, event.seconds},
    };
}

} // namespace tovik
