#include "app/design/calm.h"
#include "app/design/settings_rows.h"
#include "app/settings/settings_pages.h"
#include "core/settings/tovik_settings.h"
#include "core/timeline/latency_book.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QLocale>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

QString latencyMilliseconds(double seconds)
{
    const double ms = std::round(seconds * 1000);
    // Only a hand-edited store holds such a time; it must not stop the page.
    if (!std::isfinite(ms) || std::abs(ms) > 9.0e15)
        return QStringLiteral("— ms");
    return QLocale().toString(qint64(ms)) + QStringLiteral(" ms");
}

QString latencyCaption(int timelines, int reused, int of)
{
    QString caption = QStringLiteral("Median of the last %1 dictations, in ms after the key went up.").arg(timelines);
    if (of >= 1)
        caption += QStringLiteral(" Cleanup found its connection open %1 of %2 times.").arg(reused).arg(of);
    return caption;
}

namespace {

// The timed dictations the section shows, read when it comes.
struct LatencyTimes {
    QList<DictationTimeline> list;
};

} // namespace

View SettingsLatencySection()
{
    // Loaded each time the section is built anew: reopening the page shows the newer dictations.
    return Lazy([](const LayoutContext& ctx) {
        const StateSlot<LatencyTimes> times(ctx);
        if (times.fresh())
            times.quietly([](LatencyTimes& t) { t.list = LatencyBook::load(TovikSettings::defaults()); });
        const QList<DictationTimeline>* list = &times->list;
        const QList<LatencyBook::Row> rows = LatencyBook::summary(*list);
        std::vector<View> views;
        if (rows.isEmpty()) {
            views.push_back(SettingsRow({.title = QStringLiteral("No dictations timed yet"),
                                         .detail = SettingsDetail(QStringLiteral(
                                             "Each dictation from now on is timed from the moment the key goes up.")),
                                         .last = true,
                                         .control = EmptyView()}));
        } else {
            const LatencyBook::ReusedShare share = LatencyBook::reusedShare(*list);
            const QString caption = latencyCaption(int(list->size()), share.reused, share.of);
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const LatencyBook::Row& row = rows[i];
                std::optional<View> detail;
                if (i == 0)
                    detail = SettingsDetail(caption);
                views.push_back(SettingsRow({.title = DictationTimeline::label(row.stage),
                                             .detail = detail,
                                             .last = i == rows.size() - 1,
                                             .control = Text(latencyMilliseconds(row.p50) + QStringLiteral("  ·  p90 ")
                                                             + latencyMilliseconds(row.p90))
                                                            .font(Fonts::calmMono())
                                                            .foregroundStyle(Calm::text2())}));
            }
        }
        return SettingsSection(QStringLiteral("Latency"), {SettingsCard(24, std::move(views))});
    });
}

} // namespace tovik
