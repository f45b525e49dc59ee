#include "core/account/admin_report.h"

#include "core/account/referral_info.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace tovik {

namespace {

std::optional<QString> nonEmpty(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return std::nullopt;
}

std::optional<QDateTime> internetDate(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    // RFC 3339 with or without fractional seconds; Qt reads both forms.
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

} // namespace

QList<AdminReport> AdminReport::parse(const QJsonValue& value)
{
    QList<AdminReport> reports;
    if (!value.isArray())
        return reports;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const auto id = jsonInteger(object.value(QStringLiteral("id")));
        const QJsonValue message = object.value(QStringLiteral("message"));
        if (!id || !message.isString())
            continue;
        AdminReport report;
        report.id = *id;
        report.createdAt = internetDate(object.value(QStringLiteral("created_at")));
        report.kind = nonEmpty(object, QStringLiteral("kind")).value_or(QStringLiteral("general"));
        report.message = message.toString();
        report.said = nonEmpty(object, QStringLiteral("said"));
        report.wrote = nonEmpty(object, QStringLiteral("wrote"));
        report.app = nonEmpty(object, QStringLiteral("app"));
        report.email = nonEmpty(object, QStringLiteral("email"));
        report.hasAccount = object.value(QStringLiteral("user_id")).isString();
        reports.append(std::move(report));
    }
    return reports;
}

} // namespace tovik
