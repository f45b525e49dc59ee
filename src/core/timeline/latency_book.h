#pragma once

#include <QList>
#include <QString>

#include "core/settings/defaults_store.h"
#include "core/settings/setting_keys.h"
#include "core/timeline/dictation_timeline.h"

// The recent dictation timelines, kept in the settings store for the latency section
// of the settings window, and their summary per stage.
namespace tovik::LatencyBook {

// How many timelines are kept, and where: "latency.recent" holds the UTF-8 bytes of a
// JSON array of timelines, oldest first.
inline constexpr int keep = 50;
inline const QString& storageKey = SettingKeys::latencyRecent;

struct Row {
    DictationTimeline::Stage stage = DictationTimeline::Stage::audioFinal;
    // How many timelines have this stage.
    int count = 0;
    double p50 = 0;
    double p90 = 0;

    bool operator==(const Row&) const = default;
};

struct ReusedShare {
    int reused = 0;
    int of = 0;

    bool operator==(const ReusedShare&) const = default;
};

// The stored timelines, oldest first; empty when absent or unreadable.
QList<DictationTimeline> load(const DefaultsStore& store);
// Appends a timeline and keeps the newest `keep`. Callers serialise their adds (the
// pipeline adds from the main thread). A timeline that cannot be encoded writes nothing.
void add(const DictationTimeline& timeline, const DefaultsStore& store);

// One row per stage that any timeline holds, in stage order.
QList<Row> summary(const QList<DictationTimeline>& timelines);
// The nearest-rank percentile (p from 0 to 100) without interpolation; 0 for no values.
double percentile(QList<double> values, double p);
// Among the timelines that know whether cleanup reused its connection: how many did.
ReusedShare reusedShare(const QList<DictationTimeline>& timelines);

} // namespace tovik::LatencyBook
