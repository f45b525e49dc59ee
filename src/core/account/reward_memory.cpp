#include "core/account/reward_memory.h"

#include "core/account/invite_code.h"

#include <QJsonObject>

namespace tovik {

namespace {
const QString key = QStringLiteral("pendingInviteCode");
}

RewardMemory::RewardMemory(DefaultsStore defaults)
    : m_defaults(std::move(defaults))
{
}

void RewardMemory::keepInvite(const QString& code, const QDateTime& now) const
{
    if (InviteCode::kind(code) != InviteCode::Kind::personal)
        return;
    m_defaults.setDictionary(key, QJsonObject{
                                      {QStringLiteral("code"), InviteCode::normalized(code)},
                                      {QStringLiteral("at"), double(now.toMSecsSinceEpoch()) / 1000.0},
                                  });
}

std::optional<QString> RewardMemory::pendingInvite(const QDateTime& now) const
{
    const auto entry = m_defaults.dictionary(key);
    if (!entry)
        return std::nullopt;
    const QJsonValue code = entry->value(QStringLiteral("code"));
    const QJsonValue at = entry->value(QStringLiteral("at"));
    if (!code.isString() || !at.isDouble())
        return std::nullopt;
    const double age = double(now.toMSecsSinceEpoch()) / 1000.0 - at.toDouble();
    if (age < pendingLifetime && InviteCode::kind(code.toString()) == InviteCode::Kind::personal)
        return code.toString();
    return std::nullopt;
}

void RewardMemory::clearInvite() const
{
    m_defaults.remove(key);
}

} // namespace tovik
