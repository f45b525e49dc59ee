#include "app/main_window/main_view.h"

#include "app/account/invite_view.h"
#include "app/cabinet/cabinet_view.h"
#include "app/scenario/render_scenario.h"
#include "app/components/modal_card.h"
#include "app/components/modal_presentation.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/modal_actions.h"
#include "app/design/toast.h"
#include "app/gallery/gallery_viewer.h"
#include "app/history_page/history_page.h"
#include "app/history_page/history_search_field.h"
#include "app/home/home_view.h"
#include "app/home/stage_memory.h"
#include "app/insights_page/insights_toolbar.h"
#include "app/insights_page/insights_ui.h"
#include "app/insights_page/insights_view.h"
#include "app/insights_page/why_view.h"
#include "app/library_pages/library_pages.h"
#include "app/main_window/main_model.h"
#include "app/components/observed_page.h"
#include "app/main_window/page_placeholder.h"
#include "app/pipeline/audio_playback.h"
#include "app/practice/first_run.h"
#include "app/practice/practice_modal.h"
#include "app/practice/teach_steps.h"
#include "app/recap/wrapped_viewer.h"
#include "app/settings/settings_panel.h"
#include "app/reveal/fold_chime.h"
#include "app/reveal/fold_timeline.h"
#include "app/reveal/reveal_layer.h"
#include "app/reveal/reveal_model.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/settings/tovik_settings.h"
#include "core/update/updater.h"
#include "ui/host/sheet.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <QVariant>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {


// The reveal card lands this long after it starts: the chime sounds with it.
constexpr double kRevealLead = 2.25;
constexpr double kChimeEarly = 0.5;

View topBar(MainModel& model)
{
    const MainSection section = model.section();
    return HStack(VAlign::Center, 12,
                  {
                      Spacer(),
                      section == MainSection::insights
                          ? Observing(&model.pages().insights, &InsightsUI::changed,
                                      [&model] { return InsightsToolbar(model, model.pages().insights); })
                          : EmptyView(),
                      section == MainSection::history ? HistorySearchField(model.history()) : EmptyView(),
                      Button([&model] { model.openSettings(SettingsPage::account); },
                             CalmAvatar(accountInitial(model.firstName())).clipShape(Shape::circle()))
                          .help(QStringLiteral("Your account"))
                          .accessibilityLabel(QStringLiteral("Your account")),
                  })
        .padding(Edge::Horizontal, 16)
        .frame(std::nullopt, 52);
}

View page(MainModel& model, const LibraryPages* library)
{
    std::optional<View> built = library ? library->page(model.section()) : std::nullopt;
    // A new section builds a new page: its local state starts afresh.
    View content = model.section() == MainSection::history ? HistoryPage(model, AudioPlayback::shared())
                                                           : built.value_or(PagePlaceholder(model.section()));
    if (model.section() == MainSection::home)
        content = HomeView(model, [&model](const DictationRecord& record) { model.reportProblem(record); },
                           AudioPlayback::shared());
    // The insights and the cabinet follow their own models (the insights' toolbar too).
    if (model.section() == MainSection::insights)
        content = observedPage(model.pages().insights, [&model] { return InsightsView(model, model.pages().insights); });
    if (model.section() == MainSection::cabinet)
        content = observedPage(model.pages().cabinet, [&model] { return CabinetView(model, model.pages().cabinet); });
    return content
        .id(QStringLiteral("page-") + MainSections::rawValue(model.section()))
        .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity,
                .alignment = Alignment::topLeading()})
        .clipped();
}

// The report modal keeps its text while the window redraws: its state lives as long as
// the presentation of one target. A render may open it with a text in the box.
View reportModal(const ReportTarget& target, const FeedbackSender& send)
{
    return Lazy([target, send](const LayoutContext& ctx) {
        struct Kept {
            std::shared_ptr<ReportProblemModel> model;
        };
        const StateSlot<Kept> kept(ctx);
        ReportProblemModal modal(target, send, renderScenario(ctx.env()).invite.reportMessage);
        if (!kept->model || !(kept->model->target == target))
            kept.quietly([&](Kept& k) { k.model = modal.model; });
        modal.model = kept->model;
        return modal.body();
    });
}

// The invite page lives while its modal shows: it fetches the link when it appears and
// redraws the window as its load moves on; closing the modal drops it.
View inviteModal(Account& account, const std::function<void()>& onSignIn, platform::Clipboard* clipboard)
{
    return Lazy([&account, onSignIn, clipboard](const LayoutContext& ctx) {
        struct Kept {
            std::shared_ptr<InviteView> page;
        };
        const StateSlot<Kept> kept(ctx);
        if (kept.fresh()) {
            auto page = std::make_shared<InviteView>(account, onSignIn, clipboard, ctx.env().get(inviteScenarioKey()));
            QObject::connect(page.get(), &InviteView::changed, page.get(), [kept] { kept.update([](Kept&) {}); });
            kept.quietly([&](Kept& k) { k.page = page; });
        }
        return kept->page->body();
    });
}

template <typename T>
Binding<std::optional<T>> field(MainModel& model, const std::optional<T>& (MainModel::*get)() const,
                                void (MainModel::*set)(std::optional<T>))
{
    return {[&model, get] { return (model.*get)(); }, [&model, set](const std::optional<T>& v) { (model.*set)(v); }};
}

// The window's own modals, each raised around the ones before: the host shows the last
// one open, so the later ones here take precedence.
View withWindowModals(View root, MainModel& model, Account& account, const MainViewActions& actions)
{
    using components::premiumModal;
    TeachSteps& teach = model.teach();
    // A panel over the page is open while the route's target is it; closing it clears the target.
    const auto panel = [&model](bool (*open)(const Route&)) {
        return Binding<bool>{[&model, open] { return open(model.route()); },
                             [&model, open](const bool& shown) {
                                 if (!shown && open(model.route()))
                                     model.clearTarget();
                             }};
    };
    if (SettingsModel* settings = actions.settings) {
        Updater* updater = actions.updater ? actions.updater : &Updater::shared();
        const SettingsPanelActions panelActions{actions.onSignIn,
                                         [&model] {
                                             if (model.route().settings())
                                                 model.clearTarget();
                                         },
                                         [](const QUrl& url) { QDesktopServices::openUrl(url); }, model.clipboard()};
        // The panel is open while the route's target is it; closing it clears the target.
        root = premiumModal(root, panel([](const Route& route) { return route.settings() != nullptr; }), true,
                            [settings, &model, &account, updater, panelActions] {
                                return SettingsPanel(*settings, model, account, *updater, panelActions);
                            });
    }
    const FeedbackSender send = [&account](const QString& text, const std::optional<DictationRecord>& dictation) {
        return account.sendFeedback(text, dictation);
    };
    root = premiumModal<ReportTarget>(root, field(model, &MainModel::reportTarget, &MainModel::setReportTarget), false,
                                      [send](const ReportTarget& target) { return reportModal(target, send); });
    root = premiumModal(root, panel([](const Route& route) { return route.invite(); }), false,
                        [&account, onSignIn = actions.onSignIn, clipboard = model.clipboard()] {
                            return inviteModal(account, onSignIn, clipboard);
                        });
    const QPointer<MainModel> weak(&model);
    root = premiumModal<GalleryShow>(root, field(model, &MainModel::exhibition, &MainModel::setExhibition), false,
                                     [weak, &model](const GalleryShow&) {
                                         // Its walk, copies and saves redraw the viewer alone.
                                         return Observing(&model.pages().gallery, &GalleryModel::changed, [weak, &model] {
                                             return GalleryViewer(model.pages().gallery, [weak] {
                                                 if (weak)
                                                     weak->setExhibition(std::nullopt);
                                             });
                                         });
                                     });
    root = premiumModal<PracticeLesson>(
        root,
        Binding<std::optional<PracticeLesson>>{[&teach] { return teach.practice(); },
                                               [&teach](const std::optional<PracticeLesson>& lesson) { teach.setPractice(lesson); }},
        false, [&account, &teach](const PracticeLesson& lesson) { return PracticeModal(lesson, account, &teach); });
    return FirstRunModifier(root, model.pages().firstRun);
}

// Every pass that finds an invite result held shows it and clears it: one already held
// when the window first shows, and the same text arriving again before the window
// redrew in between, are shown too.
View withInviteResults(View root, MainModel& model, Account& account)
{
    return Lazy([root, &model, &account](const LayoutContext& ctx) {
        if (account.inviteResult())
            ctx.runtime().afterLayout([&model, &account] { showInviteResult(model, account); });
        return root;
    });
}

// The monthly recap and the why view open as sheets over the window.
View withSheets(View root, MainModel& model)
{
    root = sheet(root,
                 Binding<bool>{[&model] { return model.wrapped().has_value(); },
                               [&model](const bool& shown) {
                                   if (!shown)
                                       model.setWrapped(std::nullopt);
                               }},
                 [&model] {
                     const std::optional<MonthRecap>& recap = model.wrapped();
                     if (!recap)
                         return EmptyView();
                     // Its rooms, copies and saves redraw the viewer alone.
                     return Observing(&model.pages().recap, &WrappedModel::changed, [&model] {
                         return WrappedViewer(model.pages().recap, [&model] { model.setWrapped(std::nullopt); });
                     });
                 });
    return sheet(root, Binding<bool>{[&model] { return model.showWhy(); }, [&model](const bool& shown) { model.setShowWhy(shown); }},
                 [&model] {
                     const InsightsSnapshot& snapshot = model.snapshot();
                     if (!snapshot.profile)
                         return EmptyView();
                     return WhyView(snapshot, *snapshot.profile, [&model] { model.setShowWhy(false); });
                 });
}

} // namespace

QString accountInitial(const QString& firstName)
{
    const QString source = firstName.isEmpty() ? Brand::name() : firstName;
    return source.left(1).toUpper();
}

void showInviteResult(MainModel& model, Account& account)
{
    const std::optional<QString> result = account.inviteResult();
    if (!result)
        return;
    model.showToast({*result, SVGIcon::invite()}, 6.0);
    account.clearInviteResult();
}

void consumeRevealRequest(MainModel& model, StageMemory& memory)
{
    if (!model.revealing())
        return;
    model.setRevealing(false);
    const auto& profile = model.snapshot().profile;
    if (!profile)
        return;
    TovikSettings::defaults().setString(SettingKeys::revealedProfile, ProfileKinds::rawValue(profile->kind));
    model.announce();
    model.setSection(MainSection::home);
    memory.reveal(model);
    model.pages().reveal.showCard(HomeStage::Fold::profile());
    if (const auto& facts = model.home().profile)
        FoldChime::play(facts->noteMIDI, facts->profile.kind, FoldTimeline::arrival() + kRevealLead - kChimeEarly,
                        model.scenario().dryRun);
}

std::optional<InsightsProfile::Kind> recapTalker(const MainModel& model)
{
    // The stored kind only says that a profile was revealed; the current one is shown.
    const std::optional<QString> revealed = TovikSettings::defaults().string(SettingKeys::revealedProfile);
    if (!revealed || !ProfileKinds::fromRawValue(*revealed) || !model.snapshot().profile)
        return std::nullopt;
    return model.snapshot().profile->kind;
}

namespace {

// Whether a window modal or sheet covers the pages: the settings, a report, the invite, an
// exhibition, a practice lesson, the recap or the why view.
bool pagesCovered(const MainModel& model)
{
    return model.settingsOpen() || model.reportTarget() || model.route().invite() || model.exhibition() ||
           model.teach().practice() || model.wrapped() || model.showWhy();
}

// The reveal card replays from the stage's playing moment: the stage's changes build it alone.
View revealLayer(MainModel& model)
{
    if (!model.pages().reveal.card())
        return EmptyView();
    return Observing(&model.pages().stage, &StageMemory::changed, [&model] { return RevealLayer(model); });
}

} // namespace

View MainView(MainModel& model, Account& account, const MainViewActions& actions)
{
    Updater& updater = actions.updater ? *actions.updater : Updater::shared();
    const SidebarActions sidebar{actions.onInvite, actions.onSignIn};
    const View row = HStack(VAlign::Center, 0,
                            {
                                SidebarView(model, account, sidebar, updater),
                                VStack(HAlign::Center, 0, {topBar(model), page(model, actions.library)})
                                    .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity})
                                    .font(Fonts::calmBody())
                                    .foregroundStyle(Calm::text1())
                                    .background(ColorView(Calm::window())),
                            });
    // Under a modal the pages hold still, as with reduced motion: their looping pieces (the
    // banners' floating glass, the demos and mini pills) would redraw the whole window every
    // frame behind the dimmed backdrop. Always applied, so that the pages' state keeps its
    // identity when a modal opens.
    const View still = row.transformEnvironment([covered = pagesCovered(model)](Environment& env) {
        if (covered)
            env.reduceMotion = true;
    });
    const QPointer<MainModel> weak(&model);
    const View hosted = ZStack(Alignment::center(),
                  {
                      components::modalHost(withWindowModals(still, model, account, actions)),
                      revealLayer(model),
                      ToastHost(model.toast()).allowsHitTesting(false),
                  })
        .environment(showToastKey(), ShowToastAction{[weak](const ToastMessage& message) {
                         if (weak)
                             weak->showToast(message, design::kToastSeconds);
                     }})
        .frame({.minWidth = 940, .maxWidth = kInfinity, .minHeight = 640, .maxHeight = kInfinity})
        .onChange(QVariant(model.revealing()),
                  [&model](const QVariant&) { consumeRevealRequest(model, model.pages().stage); });
    // The model's scenario, unless a render around the window shows it under a variation.
    return withShareSheet(withSheets(withInviteResults(hosted, model, account), model), model)
        .transformEnvironment([scenario = model.sharedScenario()](Environment& env) {
            if (!env.get(renderScenarioKey()))
                putScenario(env, scenario);
        });
}

} // namespace tovik
