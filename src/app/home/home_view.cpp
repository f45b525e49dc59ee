#include "app/home/home_view.h"

#include "app/components/confirm_modal.h"
#include "app/components/modal_presentation.h"
#include "app/components/observed_page.h"
#include "app/components/page_scaffold.h"
#include "app/design/calm.h"
#include "app/home/command_mode_modal.h"
#include "app/home/home_rows.h"
#include "app/home/home_scenario.h"
#include "app/home/home_side_column.h"
#include "app/home/original_modal.h"
#include "app/home/stage_memory.h"
#include "app/home/stage_texts.h"
#include "app/home/stage_view.h"
#include "app/main_window/main_model.h"
#include "app/home/setup_checklist.h"
#include "app/practice/teach_steps.h"
#include "core/concurrency/clock.h"
#include "ui/draw/shape.h"
#include "ui/host/sheet.h"
#include "ui/layout/preferences.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// The page's own view state, which starts with the page (a render's pinned modal open) and
// ends with it: the modals it shows.
struct HomeModals {
    bool started = false;
    std::optional<DictationRecord> deleting;
    std::optional<DictationRecord> original;
    bool commandMode = false;
    std::optional<SetupTaskKind> taskCard;
};

std::optional<DictationRecord> firstOriginal(const QList<DictationRecord>& feed)
{
    for (const DictationRecord& record : feed)
        if (record.rawText.value_or(QString()).size() > 40)
            return record;
    return feed.isEmpty() ? std::nullopt : std::optional(feed.first());
}

// Until the window's first load the facts are those of an empty history: shown, they would
// tell someone with years of dictations to make a first one. Blocks stand where the stage and
// the rows go, as on Insights and Cabinet.
View homeLoading()
{
    const auto block = [](double height) {
        return Shape::roundedRect(16).fill(Calm::raised().opacity(0.6)).frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = height});
    };
    return VStack(HAlign::Leading, 40, {block(280), block(380)});
}

} // namespace

QString HomeDeleteConfirmation::title()
{
    return QStringLiteral("Delete this dictation?");
}

QString HomeDeleteConfirmation::message()
{
    return QStringLiteral("Its text and audio leave this computer. Your seals stay.");
}

void confirmHomeDelete(MainModel& model, const DictationRecord& record)
{
    if (!record.id)
        return;
    model.deleteDictation(record, true);
}

View HomeView(MainModel& model, std::function<void(const DictationRecord&)> onReport, AudioPlayback& playback)
{
    // The stage's own changes (a card opened, folded, put off) build the page alone.
    return observedPage(model.pages().stage, [&model, onReport, &playback] { return Lazy([&model, onReport, &playback](const LayoutContext& ctx) {
        const HomeScenario& scenario = homeScenario(ctx.env());
        const QList<DictationRecord>& feed = model.home().feed;
        const StateSlot<HomeModals> modals(ctx);
        if (!modals->started) {
            // A render's pinned modal opens with the page.
            const std::optional<QString>& pinned = scenario.modal;
            modals.quietly([&](HomeModals& m) {
                m.started = true;
                if (pinned == QStringLiteral("delete") && !feed.isEmpty())
                    m.deleting = feed.first();
                if (pinned == QStringLiteral("original"))
                    m.original = firstOriginal(feed);
                m.commandMode = pinned == QStringLiteral("commandMode");
            });
        }
        const auto deleting = modals.binding(&HomeModals::deleting);
        const auto original = modals.binding(&HomeModals::original);
        const auto commandMode = modals.binding(&HomeModals::commandMode);
        const auto taskCard = modals.binding(&HomeModals::taskCard);

        StageMemory& memory = model.pages().stage;
        StageSpec stage;
        stage.model = &model;
        stage.memory = &memory;
        stage.teach = &model.teach();
        stage.onShareProfile = [&model, &memory] {
            // Nothing to share without this week's numbers, or without a sheet to share in.
            if (model.snapshot().ranges.contains(InsightsRange::week) && memory.links.shareProfile)
                memory.links.shareProfile(model);
        };
        stage.commandModeOpen = commandMode;
        stage.taskCard = taskCard;

        HomeRowCallbacks callbacks;
        callbacks.onReport = onReport;
        callbacks.onDelete = [deleting](const DictationRecord& record) { deleting.set(record); };
        callbacks.onOriginal = [original](const DictationRecord& record) { original.set(record); };

        View page = GeometryReader([&model, stage, callbacks, &playback](const GeometryProxy& proxy) {
            const bool wide = proxy.size.width() >= kHomeWideFrom;
            const bool loaded = model.loaded();
            std::vector<View> content;
            if (loaded) {
                content.push_back(StageView(stage).id(QStringLiteral("stage")));
                if (!wide)
                    content.push_back(HomeSideColumn(model, true).padding(Edge::Top, 40).id(QStringLiteral("side")));
                content.push_back(HomeRows(model, callbacks, playback).padding(Edge::Top, 40).id(QStringLiteral("rows")));
            } else {
                content.push_back(homeLoading().id(QStringLiteral("loading")));
            }
            components::CalmPage calm;
            calm.title = homeGreeting(model.firstName(), Clock::current().now(), model.pages().stage.calendar());
            calm.width = components::PageWidth::full();
            calm.titleGap = 32;
            if (wide && loaded)
                calm.side = HomeSideColumn(model, false);
            calm.content = VStack(HAlign::Leading, 0, std::move(content));
            return calm.body();
        });

        using components::premiumModal;
        page = premiumModal<DictationRecord>(page, deleting, false, [&model](const DictationRecord& record) {
            components::ConfirmModal confirm;
            confirm.title = HomeDeleteConfirmation::title();
            confirm.message = HomeDeleteConfirmation::message();
            confirm.confirm = QStringLiteral("Delete");
            confirm.cancel = QStringLiteral("Cancel");
            confirm.destructive = true;
            confirm.width = 480;
            confirm.onConfirm = [&model, record] { confirmHomeDelete(model, record); };
            return confirm.body();
        });
        page = premiumModal<DictationRecord>(page, original, false, [&model](const DictationRecord& record) {
            return OriginalModal(record, [&model](const QString& text) { model.copy(text); });
        });
        TeachSteps* teach = &model.teach();
        page = premiumModal(page, commandMode, false,
                            [teach] { return CommandModeModal([teach] { teach->open(PracticeLesson::rewrite, 0.35); }); });
        page = premiumModal<SetupTaskKind>(page, taskCard, false,
                                           [&model](const SetupTaskKind& kind) { return SetupTaskModal(kind, model); });
        return page;
    }); });
}

} // namespace tovik
