// The stored timelines ("latency.recent"): a JSON array of timelines, each read, written
// back and read again, then summed up as the latency section does.
#include "fuzz_support.h"

#include "core/timeline/dictation_timeline.h"
#include "core/timeline/latency_book.h"

#include <QJsonArray>
#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytes(data, size));
    if (!document.isArray())
        return 0;
    QList<DictationTimeline> timelines;
    for (const QJsonValue& value : document.array()) {
        const auto timeline = dictationTimelineFromJson(value.toObject());
        if (!timeline)
            continue;
        (void)timeline->line();
        if (const auto written = toJson(*timeline)) {
            const auto again = dictationTimelineFromJson(*written);
            fuzz::require(again.has_value());
            fuzz::require(again->date == timeline->date);
        }
        timelines.append(*timeline);
    }
    (void)LatencyBook::summary(timelines);
    (void)LatencyBook::reusedShare(timelines);
    return 0;
}
