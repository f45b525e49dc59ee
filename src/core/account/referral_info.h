#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace tovik {

// The user's invite details as the backend's invite function returns them.
struct ReferralInfo {
    // As the backend sent it (not normalised).
    QString code;
    QUrl link;
    qint64 joined = 0;

    // Without a link, the link is InviteCode::link(code).
    static ReferralInfo make(QString code, std::optional<QUrl> link, qint64 joined);
    // None unless "code" normalises to 8 characters.
    static std::optional<ReferralInfo> parse(const QJsonObject& answer);

    // "Friend joined" for 1, else "Friends joined".
    QString joinedLabel() const;
    // "Friends who join show up here." while nobody has joined.
    std::optional<QString> note() const;

    bool operator==(const ReferralInfo&) const = default;
};

// A JSON number read as an integer (a fraction truncated toward zero); none for anything
// else and for numbers outside the 64-bit range.
std::optional<qint64> jsonInteger(const QJsonValue& value);

} // namespace tovik
