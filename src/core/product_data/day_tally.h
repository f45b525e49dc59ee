#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace tovik {

// One calendar day of usage counts, as the product-data book keeps it.
struct DayTally {
    QString day; // "yyyy-MM-dd", local
    QMap<QString, double> counts;
    QMap<QString, int> features;
    QMap<QString, int> commands;
    QMap<QString, int> errors;
    QMap<QString, int> apps;
    QMap<QString, int> categories;
    QMap<QString, int> languages;
    QMap<QString, QList<int>> latency; // milliseconds, first 500 a key
    QMap<QString, QString> settings;
    bool changed = true; // holds something not sent yet

    DayTally() = default;
    explicit DayTally(QString day);

    static constexpr int maxLatencyValues = 500;
    static constexpr double maxLatencySeconds = 600;

    void add(const QString& key, double amount);
    // Counts one use under the name's first 60 characters; none or empty counts nothing.
    void feature(const std::optional<QString>& name);
    // One latency in seconds; ignored when absent, not finite, negative or 600 s or more.
    void time(const QString& key, std::optional<double> seconds);

    // The upload form: counts to one decimal, latency as p50/p90/n, no "changed".
    QJsonObject payload() const;

    bool operator==(const DayTally&) const = default;
};

// The file form: every member written and required.
QJsonObject toJson(const DayTally& tally);
std::optional<DayTally> dayTallyFromJson(const QJsonValue& value);

} // namespace tovik
