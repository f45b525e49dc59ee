#include "app/cabinet/cabinet_view.h"

#include "app/cabinet/cabinet_model.h"
#include "app/cabinet/moments_view.h"
#include "app/cabinet/seal_cabinet.h"
#include "app/cabinet/shelf_view.h"
#include "app/components/library_tabs.h"
#include "app/components/page_scaffold.h"
#include "app/design/calm.h"
#include "app/cabinet/cabinet_scenario.h"
#include "app/main_window/main_model.h"
#include "ui/draw/shape.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using namespace tovik::components;

namespace {

// What the page's refresh depends on: the seal states and the all-time words.
QString refreshKey(const MainModel& model)
{
    QString key = QString::number(model.snapshot().allTime.words);
    for (const BadgeState& state : model.badges())
        key += QLatin1Char('|') + state.id() + QLatin1Char(':') +
               (state.earnedAt ? QString::number(state.earnedAt->toMSecsSinceEpoch()) : QString()) +
               QString::number(state.progress.value_or(-1));
    return key;
}

void refresh(MainModel& model, CabinetModel& cabinet, bool snapshot)
{
    if (snapshot || !model.loaded())
        return;
    cabinet.refresh(model.badges(), model.snapshot().allTime.words);
}

void takeTabRequest(MainModel& model, CabinetModel& cabinet)
{
    if (model.section() != MainSection::cabinet)
        return;
    if (const std::optional<QString> request = model.route().tab()) {
        cabinet.takeTabRequest(*request);
        model.clearTarget();
    }
}

QString subtitle(const QList<BadgeState>& states)
{
    qsizetype earned = 0;
    for (const BadgeState& state : states)
        earned += state.earned() ? 1 : 0;
    return QString::number(earned) + QStringLiteral(" of ") + QString::number(states.size()) + QStringLiteral(" seals");
}

View content(MainModel& model, CabinetModel& cabinet, const CabinetFacts& facts)
{
    if (!model.loaded())
        return Shape::roundedRect(16).fill(Calm::raised()).frame({.maxWidth = kInfinity, .minHeight = 320, .maxHeight = 320});
    if (cabinet.tab() == QStringLiteral("Shelf"))
        return ShelfView(facts);
    if (cabinet.tab() == QStringLiteral("Timeline"))
        return MomentsView(model.badges(), facts);
    return SealCabinet{model.badges(),
                       Binding<std::optional<QString>>{[&cabinet] { return cabinet.selected(); },
                                                       [&cabinet](const std::optional<QString>& id) { cabinet.setSelected(id); }},
                       facts}
        .body();
}

} // namespace

View CabinetView(MainModel& model, CabinetModel& cabinet)
{
    return EnvironmentReader([&model, &cabinet](const Environment& env) {
        const bool snapshot = env.isSnapshot;
        // A render computes its facts on the spot and leaves the model's alone.
        const CabinetFacts facts =
            snapshot && model.loaded()
                ? CabinetModel::computeNow([&model](int limit) { return model.store().recent(limit); }, model.badges())
                : cabinet.facts();
        const std::vector<QString> tabs(CabinetModel::tabs().cbegin(), CabinetModel::tabs().cend());
        const View page =
            CalmPage{
                .title = QStringLiteral("Cabinet"),
                .subtitle = model.loaded() ? std::optional<QString>(subtitle(model.badges())) : std::nullopt,
                .width = PageWidth::full(),
                .titleGap = 24,
                .pinned = LibraryTabs(tabs,
                                      Binding<QString>{[&cabinet] { return cabinet.tab(); },
                                                       [&cabinet](const QString& tab) { cabinet.setTab(tab); }},
                                      {}),
                .scrolls = true,
                .content = content(model, cabinet, facts).id(QStringLiteral("cabinet-") + cabinet.tab()),
            }
                .body();
        const CabinetScenario& scenario = cabinetScenario(env);
        return page
            .onAppear([&model, &cabinet, snapshot, tab = scenario.tab, seal = scenario.seal] {
                cabinet.startPage(tab, seal);
                takeTabRequest(model, cabinet);
                refresh(model, cabinet, snapshot);
            })
            .onChange(QVariant(model.route().tab().value_or(QString())),
                      [&model, &cabinet](const QVariant&) { takeTabRequest(model, cabinet); })
            .onChange(QVariant(refreshKey(model)), [&model, &cabinet, snapshot](const QVariant&) { refresh(model, cabinet, snapshot); });
    });
}

} // namespace tovik
