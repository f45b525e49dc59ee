#include "core/account/referral_info.h"

#include "core/account/invite_code.h"

#include <cmath>

namespace tovik {

std::optional<qint64> jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = std::trunc(value.toDouble());
    // 2^63 itself does not fit; every double below it does.
    if (!std::isfinite(number) || number >= 9223372036854775808.0 || number < -9223372036854775808.0)
        return std::nullopt;
    return qint64(number);
}

ReferralInfo ReferralInfo::make(QString code, std::optional<QUrl> link, qint64 joined)
{
    QUrl url = link ? *link : InviteCode::link(code);
    return {std::move(code), std::move(url), joined};
}

std::optional<ReferralInfo> ReferralInfo::parse(const QJsonObject& answer)
{
    const QJsonValue code = answer.value(QStringLiteral("code"));
    if (!code.isString() || InviteCode::kind(code.toString()) != InviteCode::Kind::personal)
        return std::nullopt;
    std::optional<QUrl> link;
    const QJsonValue linkValue = answer.value(QStringLiteral("link"));
    if (linkValue.isString()) {
        const QUrl url(linkValue.toString(), QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            link = url;
    }
    return make(code.toString(), link, jsonInteger(answer.value(QStringLiteral("joined"))).value_or(0));
}

QString ReferralInfo::joinedLabel() const
{
    return joined == 1 ? QStringLiteral("Friend joined") : QStringLiteral("Friends joined");
}

std::optional<QString> ReferralInfo::note() const
{
    if (joined == 0)
        return QStringLiteral("Friends who join show up here.");
    return std::nullopt;
}

} // namespace tovik
