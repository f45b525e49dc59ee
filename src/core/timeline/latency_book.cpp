#include "core/timeline/latency_book.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace tovik::LatencyBook {

QList<DictationTimeline> load(const DefaultsStore& store)
{
    const auto data = store.data(storageKey);
    if (!data)
        return {};
    const auto document = QJsonDocument::fromJson(*data);
    if (!document.isArray())
        return {};
    QList<DictationTimeline> timelines;
    for (const auto& element : document.array()) {
        // One unreadable entry makes the whole list unreadable.
        auto timeline = dictationTimelineFromJson(element.toObject());
        if (!element.isObject() || !timeline)
            return {};
        timelines.append(std::move(*timeline));
    }
    return timelines;
}

void add(const DictationTimeline& timeline, const DefaultsStore& store)
{
    auto timelines = load(store);
    timelines.append(timeline);
    if (timelines.size() > keep)
        timelines.remove(0, timelines.size() - keep);

    QJsonArray array;
    for (const auto& entry : timelines) {
        const auto object = toJson(entry);
        if (!object)
            return;
        array.append(*object);
    }
    store.setData(storageKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<Row> summary(const QList<DictationTimeline>& timelines)
{
    QList<Row> rows;
    for (const auto stage : DictationTimeline::allStages()) {
        QList<double> values;
        for (const auto& timeline : timelines)
            if (const auto seconds = timeline[stage])
                values.append(*seconds);
        if (!values.isEmpty())
            rows.append(Row{stage, int(values.size()), percentile(values, 50), percentile(values, 90)});
    }
    return rows;
}

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    const auto rank = qint64(std::ceil(p / 100.0 * double(n)));
    return values[std::clamp<qint64>(rank - 1, 0, n - 1)];
}

ReusedShare reusedShare(const QList<DictationTimeline>& timelines)
{
    ReusedShare share;
    for (const auto& timeline : timelines) {
        if (!timeline.cleanupReused)
            continue;
        ++share.of;
        if (*timeline.cleanupReused)
            ++share.reused;
    }
    return share;
}

} // namespace tovik::LatencyBook
