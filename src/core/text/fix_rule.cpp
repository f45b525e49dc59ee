#include "core/text/fix_rule.h"

#include <QJsonDocument>

#include "core/text/reference_date.h"

namespace tovik {

QJsonObject toJson(const FixRule& rule)
{
    return QJsonObject{
        {QStringLiteral("heard"), rule.heard},
        {QStringLiteral("write"), rule.write},
        {QStringLiteral("created"), secondsSinceReferenceDate(rule.created)},
    };
}

std::optional<FixRule> fixRuleFromJson(const QJsonObject& object)
{
    const auto heard = object.value(QStringLiteral("heard"));
    const auto write = object.value(QStringLiteral("write"));
    const auto created = referenceDateFromJson(object.value(QStringLiteral("created")));
    if (!heard.isString() || !write.isString() || !created)
        return std::nullopt;
    return FixRule{heard.toString(), write.toString(), *created};
}

QJsonArray fixRulesToJson(const QList<FixRule>& rules)
{
    QJsonArray array;
    for (const auto& rule : rules)
        array.append(toJson(rule));
    return array;
}

std::optional<QList<FixRule>> fixRulesFromJson(const QJsonArray& array)
{
    QList<FixRule> rules;
    rules.reserve(array.size());
    for (const auto& value : array) {
        if (!value.isObject())
            return std::nullopt;
        auto rule = fixRuleFromJson(value.toObject());
        if (!rule)
            return std::nullopt;
        rules.append(std::move(*rule));
    }
    return rules;
}

QByteArray encodeFixRules(const QList<FixRule>& rules)
{
    return QJsonDocument(fixRulesToJson(rules)).toJson(QJsonDocument::Compact);
}

QList<FixRule> decodeFixRules(const QByteArray& data)
{
    const auto document = QJsonDocument::fromJson(data);
    if (!document.isArray())
        return {};
    return fixRulesFromJson(document.array()).value_or(QList<FixRule>{});
}

} // namespace tovik
