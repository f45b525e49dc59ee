#include "core/product_data/day_tally.h"

#include "core/product_data/product_data_text.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace tovik {

using namespace Qt::StringLiterals;

DayTally::DayTally(QString day)
    : day(std::move(day))
{
}

void DayTally::add(const QString& key, double amount)
{
    counts[key] += amount;
    changed = true;
}

void DayTally::feature(const std::optional<QString>& name)
{
    if (!name || name->isEmpty())
        return;
    features[ProductData::prefix(*name, 60)] += 1;
    changed = true;
}

void DayTally::time(const QString& key, std::optional<double> seconds)
{
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds >= maxLatencySeconds)
        return;
    QList<int>& values = latency[key];
    if (values.size() < maxLatencyValues)
        values.append(int(ProductData::rounded(*seconds * 1000)));
    changed = true;
}

namespace {

template <class V>
QJsonObject objectOf(const QMap<QString, V>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QJsonObject latencyObject(const QMap<QString, QList<int>>& latency)
{
    QJsonObject object;
    for (auto it = latency.begin(); it != latency.end(); ++it) {
        QJsonArray values;
        for (int v : it.value())
            values.append(v);
        object.insert(it.key(), values);
    }
    return object;
}

QJsonObject summary(QList<int> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    const qsizetype t = qsizetype(double(n) * 0.9);
    return {{u"p50"_s, values[n / 2]}, {u"p90"_s, values[std::min(n - 1, t)]}, {u"n"_s, qint64(n)}};
}

template <class V, class Read>
bool readMap(const QJsonObject& object, const QString& key, QMap<QString, V>& out, Read read)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return false;
    const QJsonObject members = value.toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
        std::optional<V> v = read(it.value());
        if (!v)
            return false;
        out.insert(it.key(), *v);
    }
    return true;
}

std::optional<int> readInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d != std::trunc(d) || std::abs(d) > 2147483647.0)
        return std::nullopt;
    return int(d);
}

} // namespace

QJsonObject DayTally::payload() const
{
    QJsonObject rounded;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        rounded.insert(it.key(), double(ProductData::rounded(it.value() * 10)) / 10);
    QJsonObject latencies;
    for (auto it = latency.begin(); it != latency.end(); ++it)
        if (!it.value().isEmpty())
            latencies.insert(it.key(), summary(it.value()));
    return {
        {u"day"_s, day},
        {u"counts"_s, rounded},
        {u"features"_s, objectOf(features)},
        {u"commands"_s, objectOf(commands)},
        {u"errors"_s, objectOf(errors)},
        {u"apps"_s, objectOf(apps)},
        {u"categories"_s, objectOf(categories)},
        {u"languages"_s, objectOf(languages)},
        {u"latency"_s, latencies},
        {u"settings"_s, objectOf(settings)},
    };
}

QJsonObject toJson(const DayTally& tally)
{
    return {
        {u"day"_s, tally.day},
        {u"counts"_s, objectOf(tally.counts)},
        {u"features"_s, objectOf(tally.features)},
        {u"commands"_s, objectOf(tally.commands)},
        {u"errors"_s, objectOf(tally.errors)},
        {u"apps"_s, objectOf(tally.apps)},
        {u"categories"_s, objectOf(tally.categories)},
        {u"languages"_s, objectOf(tally.languages)},
        {u"latency"_s, latencyObject(tally.latency)},
        {u"settings"_s, objectOf(tally.settings)},
        {u"changed"_s, tally.changed},
    };
}

std::optional<DayTally> dayTallyFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    DayTally tally;
    if (!object.value(u"day"_s).isString() || !object.value(u"changed"_s).isBool())
        return std::nullopt;
    tally.day = object.value(u"day"_s).toString();
    tally.changed = object.value(u"changed"_s).toBool();
    const auto number = [](const QJsonValue& v) -> std::optional<double> {
        return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
    };
    const auto text = [](const QJsonValue& v) -> std::optional<QString> {
        return v.isString() ? std::optional(v.toString()) : std::nullopt;
    };
    const auto list = [](const QJsonValue& v) -> std::optional<QList<int>> {
        if (!v.isArray())
            return std::nullopt;
        QList<int> values;
        for (const QJsonValue& item : v.toArray()) {
            const auto n = readInt(item);
            if (!n)
                return std::nullopt;
            values.append(*n);
        }
        return values;
    };
    const bool read = readMap(object, u"counts"_s, tally.counts, number)
        && readMap(object, u"features"_s, tally.features, readInt)
        && readMap(object, u"commands"_s, tally.commands, readInt)
        && readMap(object, u"errors"_s, tally.errors, readInt) && readMap(object, u"apps"_s, tally.apps, readInt)
        && readMap(object, u"categories"_s, tally.categories, readInt)
        && readMap(object, u"languages"_s, tally.languages, readInt)
        && readMap(object, u"latency"_s, tally.latency, list) && readMap(object, u"settings"_s, tally.settings, text);
    if (!read)
        return std::nullopt;
    return tally;
}

} // namespace tovik
