#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// One problem report as administrators see it, read from the admin function's answer.
struct AdminReport {
    qint64 id = 0;
    std::optional<QDateTime> createdAt;
    // "dictation" for a report about one dictation, "general" for other feedback.
    QString kind = QStringLiteral("general");
    QString message;
    std::optional<QString> said;
    std::optional<QString> wrote;
    std::optional<QString> app;
    std::optional<QString> email;
    // The sender was signed in.
    bool hasAccount = false;

    // The reports of a "reports" value, in order; entries without a numeric "id" or a
    // string "message" are skipped, anything but a list gives none.
    static QList<AdminReport> parse(const QJsonValue& value);

    bool operator==(const AdminReport&) const = default;
};

} // namespace tovik
