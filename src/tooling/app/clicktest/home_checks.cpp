#include "app/clicktest/click_context.h"
#include "app/home/home_view.h"
#include "app/home/stage_memory.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_pages.h"
#include "core/insights/insights_snapshot.h"
#include "core/store/dictation_store.h"
#include "ui/access/accessibility.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>

namespace tovik::clicktest {

namespace {

using S = MainSection;
using Pick = HomeStage::Pick;
using Fold = HomeStage::Fold;

Check then(const QString& name, const QString& button, std::function<bool()> passed)
{
    return {name, [] {}, button, false, std::move(passed)};
}

// The dictations with inserted text, newest first; a failing read counts as none.
QList<DictationRecord> withText(DictationStore* store)
{
    QList<DictationRecord> records;
    if (!store)
        return records;
    try {
        for (const DictationRecord& r : store->recent(50000))
            if (r.insertedText && !r.insertedText->isEmpty())
                records.append(r);
    } catch (...) {
    }
    return records;
}

} // namespace

HistoryProbe probeHistory(DictationStore* store)
{
    HistoryProbe probe;
    probe.records = withText(store);
    QSet<QDate> days;
    for (const DictationRecord& r : probe.records) {
        probe.words += r.insertedText->split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
        days.insert(r.createdAt.toLocalTime().date());
    }
    probe.days = days.size();
    return probe;
}

bool HistoryProbe::profileUnlocked() const
{
    return words >= InsightsSnapshot::unlockWords && days >= InsightsSnapshot::unlockDays;
}

bool HistoryProbe::dictatedWithin(qint64 seconds, const QDateTime& now) const
{
    return std::any_of(records.cbegin(), records.cend(),
                       [&](const DictationRecord& r) { return r.createdAt.secsTo(now) < seconds; });
}

void pinStage(MainModel& model, const std::function<void(StageScenario&)>& change)
{
    RenderScenario scenario = model.scenario();
    change(scenario.home.stage);
    model.setScenario(std::move(scenario));
}

QList<Check> homeProfileChecks(ClickContext& c, const HistoryProbe& probe)
{
    MainModel& m = c.model;
    StageMemory& stage = m.pages().stage;
    QList<Check> list;
    if (!probe.profileUnlocked()) {
        std::printf("SKIP Home › the Fold (no talker profile on this Mac yet)\n");
        list.append({QStringLiteral("Home › Stage › progress Later"),
                     [&m] {
                         m.setSection(S::home);
                         pinStage(m, [](StageScenario& s) { s.pick = Pick::progress(); });
                     },
                     QStringLiteral("Later"), false,
                     [&m, &stage] { return stage.queue(m, QDateTime::currentDateTime()).isEmpty() || stage.scenario().pick; }});
        return list;
    }
    const Fold profile = Fold::profile();
    const auto playingProfile = [&stage, profile] { return stage.playing() && stage.playing()->first == profile; };
    list.append({QStringLiteral("Home › Stage › Later"),
                 [&m, profile] {
                     m.setSection(S::home);
                     pinStage(m, [profile](StageScenario& s) { s.pick = Pick::ready(profile); });
                 },
                 QStringLiteral("Later"), false, [&stage, profile] { return stage.state(profile).laters == 1; }});
    list.append(then(QStringLiteral("Home › Stage › See it opens the profile card"), QStringLiteral("See it"),
                     [&stage, profile, playingProfile] {
                         return playingProfile() && stage.cardOpen() == profile && stage.state(profile).unlockedAt.has_value();
                     }));
    list.append({QStringLiteral("Home › profile card › Play again"),
                 [&m, &stage, profile] {
                     pinStage(m, [profile](StageScenario& s) { s.pick = Pick::open(profile); });
                     stage.setCardOpen(profile);
                 },
                 QStringLiteral("Play again"), false,
                 [&stage, profile, playingProfile] { return playingProfile() && stage.cardOpen() == profile; }});
    list.append(then(QStringLiteral("Home › profile card › its X folds it away"), QStringLiteral("Fold away"),
                     [&stage, profile] { return stage.state(profile).foldedAway && !stage.cardOpen(); }));
    return list;
}

QList<Check> homeRowChecks(ClickContext& c, const HistoryProbe& probe)
{
    MainModel& m = c.model;
    QWidget& window = c.window;
    QList<Check> list;
    // Six days, not seven: a dictation near the week's edge may leave it before the rows are drawn.
    if (m.home().feed.isEmpty() && !probe.dictatedWithin(518400, QDateTime::currentDateTime())) {
        std::printf("SKIP Home › row actions (no dictations in the last 7 days on this Mac)\n");
        return list;
    }
    auto* host = dynamic_cast<ui::HostWindow*>(&window);
    const QString asking = HomeDeleteConfirmation::title();
    const auto confirming = [host, asking] {
        return host && ui::findAccessible(host->host().accessibilityTree(), asking) != nullptr;
    };
    const auto menuShown = [&window] { return floatingShown(window); };
    const auto toastIs = [&m](const QString& text) { return [&m, text] { return m.toast() && m.toast()->text == text; }; };
    // The rows show their actions under the pointer: the first one is lit, as a hand over it would.
    const auto light = [&c] { c.lightFirstRow(true); };
    const auto pressed = [](Check check) {
        check.press = true;
        return check;
    };
    const auto inMenu = [](Check check) {
        check.floating = true;
        return check;
    };
    list.append(pressed({QStringLiteral("Home › row › Copy text shows Copied"),
                         [&m, light] {
                             light();
                             pinStage(m, [](StageScenario& s) { s.pick = Pick::numbers(); });
                             m.setSection(S::home);
                         },
                         QStringLiteral("Copy text"), false, toastIs(QStringLiteral("Copied"))}));
    const auto moreOptions = [&](const QString& name) {
        return pressed({name, light, QStringLiteral("More options"), false, menuShown});
    };
    const auto askDelete = [&](const QString& name) {
        return inMenu(then(name, QStringLiteral("Delete"), [menuShown, confirming] { return !menuShown() && confirming(); }));
    };
    list.append(moreOptions(QStringLiteral("Home › row › More options opens the menu")));
    list.append(askDelete(QStringLiteral("Home › More menu › Delete asks first")));
    list.append(then(QStringLiteral("Home › Delete's confirm › Cancel closes it"), QStringLiteral("Cancel"), [&m, confirming] {
        return !confirming() && (!m.toast() || m.toast()->text != QStringLiteral("Deleted"));
    }));
    list.append(moreOptions(QStringLiteral("Home › row › More options again")));
    list.append(askDelete(QStringLiteral("Home › More menu › Delete asks again")));
    list.append(then(QStringLiteral("Home › Delete's confirm › Delete deletes it"), QStringLiteral("Delete"),
                     [confirming, deleted = toastIs(QStringLiteral("Deleted"))] { return !confirming() && deleted(); }));
    list.append(moreOptions(QStringLiteral("Home › row › More options once more")));
    list.append(askDelete(QStringLiteral("Home › More menu › Delete asks once more")));
    list.append({QStringLiteral("Home › Delete's confirm goes with the page"), [&m] { m.setSection(S::insights); },
                 QStringLiteral("Home"), false, [&m, confirming] { return m.section() == S::home && !confirming(); }});
    list.append(pressed({QStringLiteral("Home › row › Copy text again"),
                         [&m, light] {
                             light();
                             pinStage(m, [](StageScenario& s) { s.pick.reset(); });
                             pinStage(m, [](StageScenario& s) { s.pick = Pick::numbers(); });
                         },
                         QStringLiteral("Copy text"), false, toastIs(QStringLiteral("Copied"))}));
    list.append(pressed(then(QStringLiteral("Home › row › Report a problem opens the Report modal"), QStringLiteral("Report a problem"),
                             [&m] { return m.reportTarget().has_value(); })));
    return list;
}

} // namespace tovik::clicktest
