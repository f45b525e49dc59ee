#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// One of the user's replacements: where the speech engine writes `heard`, the
// inserted text holds `write` instead. Its identity is FixRules::key(heard).
struct FixRule {
    QString heard;
    QString write;
    QDateTime created;

    bool operator==(const FixRule&) const = default;
};

// {"heard", "write", "created"}: created in seconds since 2001-01-01 UTC. All keys are
// required when reading.
QJsonObject toJson(const FixRule& rule);
std::optional<FixRule> fixRuleFromJson(const QJsonObject& object);

// The stored list ("fixRules"): a list that does not decode as a whole reads as absent,
// which the settings turn into an empty list.
QJsonArray fixRulesToJson(const QList<FixRule>& rules);
std::optional<QList<FixRule>> fixRulesFromJson(const QJsonArray& array);
QByteArray encodeFixRules(const QList<FixRule>& rules);
QList<FixRule> decodeFixRules(const QByteArray& data);

} // namespace tovik
