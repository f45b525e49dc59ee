#include "app/components/gallery_banner.h"
#include "app/design/calm.h"
#include "app/design/toast.h"
#include "app/home/home_links.h"
#include "app/home/home_scenario.h"
#include "app/home/stage_memory.h"
#include "app/home/stage_texts.h"
#include "app/home/stage_view.h"
#include "app/home/stage_visuals.h"
#include "app/main_window/main_model.h"
#include "app/practice/practice_lesson.h"
#include "app/practice/teach_steps.h"
#include "core/concurrency/clock.h"
#include "core/settings/tovik_settings.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using components::BannerButtonSpec;
using components::GalleryBanner;
using components::GalleryMetrics;

namespace {


// The same for every stage card.
const GalleryMetrics& stageMetrics()
{
    static const GalleryMetrics metrics{280, 38, 16, 380, 10, QSizeF(280, 220), QSizeF(24, 18), 740};
    return metrics;
}

GalleryBanner banner(const QString& art, double x, double y)
{
    GalleryBanner b;
    b.art = {art, UnitPoint{x, y}};
    b.metrics = stageMetrics();
    b.zoom = 1;
    return b;
}

bool revealedProfile()
{
    const std::optional<QString> stored = TovikSettings::defaults().string(SettingKeys::revealedProfile);
    return stored && ProfileKinds::fromRawValue(*stored).has_value();
}

struct TipArt {
    const char* art;
    double x;
    double y;
};

TipArt tipArt(HomeStage::Tip tip)
{
    using HomeStage::Tip;
    switch (tip) {
    case Tip::handsFree:
        return {"ostrel", 0.5, 0.96};
    case Tip::dictionary:
        return {"violet", 0.2, 0.6};
    case Tip::commandMode:
        return {"ostrel", 0.3, 0.45};
    case Tip::snippets:
        return {"ostrel", 0.06, 0.7};
    case Tip::invite:
        return {"why", 0.5, 0.1};
    case Tip::nextUpdate:
        break;
    }
    return {"violet", 0.2, 0.6};
}

// The lessons of the tricks, in the tricks' order.
const QList<PracticeLesson>& commandLessons()
{
    static const QList<PracticeLesson> lessons{PracticeLesson::rewrite, PracticeLesson::ask,   PracticeLesson::write,
                                               PracticeLesson::readScreen, PracticeLesson::again, PracticeLesson::undo,
                                               PracticeLesson::saved};
    return lessons;
}

std::optional<View> foldCard(const HomeStage::Pick& pick, const StageActions& a)
{
    StageMemory& memory = *a.spec().memory;
    MainModel& model = *a.spec().model;
    if (!memory.links.foldContent)
        return std::nullopt;
    const std::optional<FoldCardContent> content = memory.links.foldContent(pick.fold, model);
    if (!content)
        return std::nullopt;
    const HomeStage::Fold fold = pick.fold;
    GalleryBanner b = banner(QStringLiteral("violet"), 0.5, 0.5);
    b.headline = content->readyTitle;
    b.line = content->readySub;
    b.visual = StageVisuals::profile(model.home().allTimeWords);
    const QString later = QStringLiteral("Later");
    if (pick.kind == HomeStage::Pick::Kind::ready) {
        b.primary = BannerButtonSpec{QStringLiteral("See it"), [a, fold, c = *content] { a.unlock(fold, c); }};
        const std::function<void()> putOff = a.dismiss(pick, [&memory, fold] { memory.later(fold); });
        b.secondary = BannerButtonSpec{later, [putOff, &model] {
                                           putOff();
                                           model.showToast({QStringLiteral("Back tomorrow morning"), SVGIcon::check()},
                                                           design::kToastSeconds);
                                       }};
        b.closeLabel = later;
        b.onClose = putOff;
    } else {
        b.primary = BannerButtonSpec{QStringLiteral("See it"), [a, &memory, fold, c = *content] {
                                         memory.openCard(fold);
                                         a.chime(c);
                                     }};
        const std::function<void()> foldAway = a.dismiss(pick, [&memory, fold] {
            HomeStage::FoldState state = memory.state(fold);
            state.foldedAway = true;
            memory.save(fold, state);
            memory.setPlaying(std::nullopt);
        });
        b.secondary = BannerButtonSpec{later, foldAway};
        b.closeLabel = later;
        b.onClose = foldAway;
    }
    return b.body();
}

} // namespace

std::optional<View> stageCard(const HomeStage::Pick& pick, const StageActions& a)
{
    using Kind = HomeStage::Pick::Kind;
    StageMemory& memory = *a.spec().memory;
    MainModel& model = *a.spec().model;
    const HomeFacts& facts = model.home();
    const QString trigger = triggerLabel();
    switch (pick.kind) {
    case Kind::ready:
    case Kind::open:
        return foldCard(pick, a);
    case Kind::tip: {
        const StageTip tip{pick.tip, facts};
        const TipArt art = tipArt(pick.tip);
        GalleryBanner b = banner(QLatin1String(art.art), art.x, art.y);
        b.headline = tip.title(trigger);
        b.line = tip.line(trigger);
        b.primary = BannerButtonSpec{tip.primaryLabel(), a.tipAction(pick.tip)};
        const HomeStage::Tip which = pick.tip;
        const std::function<void()> next =
            a.dismiss(pick, [&memory, which] { memory.dismissTip(which, Clock::current().now()); });
        b.secondary = BannerButtonSpec{QStringLiteral("Next tip"), next};
        b.closeLabel = QStringLiteral("Next card");
        b.onClose = next;
        b.visual = StageVisuals::tip(pick.tip, facts);
        return b.body();
    }
    case Kind::trick: {
        const int index = int(((pick.number % StageMemory::trickCount) + StageMemory::trickCount) % StageMemory::trickCount);
        const std::optional<StageTrick> trick = memory.links.trick ? memory.links.trick(index) : std::nullopt;
        if (!trick)
            return std::nullopt;
        GalleryBanner b = banner(QStringLiteral("ostrel"), 0.3, 0.45);
        b.headline = trick->title;
        b.line = QString(trick->lineFormat).replace(QStringLiteral("{key}"), trigger);
        TeachSteps* teach = a.spec().teach;
        const PracticeLesson lesson = commandLessons()[index];
        b.primary = BannerButtonSpec{QStringLiteral("Try it"), [teach, lesson] { teach->open(lesson, 0); }};
        b.secondary = BannerButtonSpec{QStringLiteral("Next tip"),
                                       [a, &memory] { a.animated(stageChange(), [&] { memory.nextTrick(); }); }};
        b.closeLabel = QStringLiteral("Next card");
        b.onClose = a.dismiss(pick, [&memory] { memory.nextTrick(); });
        // The demo stands on the step a render pins; live, it follows the clock.
        if (const auto demo = memory.links.trickDemo)
            b.visual = EnvironmentReader([demo, index](const Environment& env) { return demo(index, homeScenario(env).trickStep); });
        return b.body();
    }
    case Kind::milestone: {
        const StageMilestone milestone{pick.number, facts, revealedProfile()};
        GalleryBanner b = banner(QStringLiteral("violet"), 0.5, 0.5);
        b.headline = milestone.headline();
        b.line = milestone.line();
        b.primary = BannerButtonSpec{QStringLiteral("See your numbers"), [&model] { model.setSection(MainSection::insights); }};
        const qint64 words = pick.number;
        const std::function<void()> later = a.dismiss(pick, [&memory, words] { memory.dismissMilestone(words); });
        b.secondary = BannerButtonSpec{QStringLiteral("Later"), later};
        b.closeLabel = QStringLiteral("Next card");
        b.onClose = later;
        b.visual = StageVisuals::milestone(milestone);
        return b.body();
    }
    case Kind::progress: {
        const StageProgress progress{model.snapshot().unlockProgress, facts};
        GalleryBanner b = banner(QStringLiteral("ostrel"), 0.5, 0.96);
        b.headline = progress.title();
        b.line = progress.line(Clock::current().now(), memory.calendar(), trigger);
        b.primary = BannerButtonSpec{QStringLiteral("See your numbers"), [&model] { model.setSection(MainSection::insights); }};
        const std::function<void()> later = a.dismiss(pick, [&memory] { memory.laterProgress(); });
        b.secondary = BannerButtonSpec{QStringLiteral("Later"), later};
        b.closeLabel = QStringLiteral("Later");
        b.onClose = later;
        b.visual = StageVisuals::progress(progress);
        return b.body();
    }
    case Kind::news: {
        const std::optional<StageNews>& news = memory.scenario().news;
        if (!news)
            return std::nullopt;
        GalleryBanner b = banner(QStringLiteral("why"), 0.5, 0.1);
        b.headline = news->headline;
        b.line = news->line;
        TeachSteps* teach = a.spec().teach;
        b.primary = BannerButtonSpec{news->tryLabel, [teach] { teach->open(PracticeLesson::rewrite, 0); }};
        b.secondary = BannerButtonSpec{news->moreLabel, [a] {
                                           a.animated(Calm::present(), [&] { a.spec().commandModeOpen.set(true); });
                                       }};
        b.closeLabel = QStringLiteral("Dismiss");
        b.onClose = a.dismiss(pick, [&memory, id = news->id] { memory.dismissNews(id); });
        b.visual = StageVisuals::news();
        return b.body();
    }
    case Kind::numbers:
        break;
    }
    return std::nullopt;
}

} // namespace tovik
