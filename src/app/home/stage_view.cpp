#include "app/home/stage_view.h"

#include "app/components/modal_presentation.h"
#include "app/components/on_art_palette.h"
#include "app/design/calm.h"
#include "app/design/toast.h"
#include "app/home/home_links.h"
#include "app/home/stage_memory.h"
#include "app/home/stage_texts.h"
#include "app/main_window/main_model.h"
#include "app/practice/teach_steps.h"
#include "app/reveal/fold_chime.h"
#include "app/reveal/fold_timeline.h"
#include "core/concurrency/clock.h"
#include "core/insights/profile_schedule.h"
#include "core/settings/tovik_settings.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/time/animation.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QVariant>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {


QDateTime now()
{
    return Clock::current().now();
}

} // namespace

Animation stageChange()
{
    return Animation::timingCurve(0.22, 1.0, 0.36, 1.0, 0.9);
}

QString stageDotLabel(int position, const QString& name)
{
    return QStringLiteral("Show card %1, %2").arg(position).arg(name);
}

View StageDots(const QStringList& slots, const QString& current, const QStringList& names,
               std::function<void(const QString&)> pick)
{
    std::vector<View> dots;
    for (qsizetype i = 0; i < slots.size(); ++i) {
        const QString slot = slots[i];
        const QString name = names.value(i);
        const bool on = slot == current;
        const View capsule = Shape::capsule()
                                 .fill(on ? components::OnArt::pageDotOn : components::OnArt::pageDot)
                                 .frame(on ? 28 : 6, 6)
                                 .padding(Edge::Vertical, 6)
                                 .contentShape(Shape::rect());
        dots.push_back(Button([pick, slot] { pick(slot); }, capsule)
                           .help(name)
                           .accessibilityLabel(stageDotLabel(int(i) + 1, name))
                           .id(QString::number(i)));
    }
    return HStack(VAlign::Center, 6, std::move(dots));
}

StageActions::StageActions(const StageSpec& spec)
    : m_spec(spec)
{
}

void StageActions::animated(const Animation& animation, const std::function<void()>& change) const
{
    withAnimation(animation, change);
}

std::function<void()> StageActions::dismiss(const HomeStage::Pick& pick, std::function<void()> action) const
{
    return [self = *this, pick, action] {
        StageMemory& memory = *self.m_spec.memory;
        const MainModel& model = *self.m_spec.model;
        const QList<HomeStage::Pick> old = memory.deck(model, now());
        self.animated(stageChange(), [&] {
            action();
            const QString slot = HomeStage::slot(pick);
            const QList<HomeStage::Pick> after = memory.deck(model, now());
            if (const std::optional<QString> next = HomeStage::slotAfterX(old, slot, after))
                memory.show(*next);
        });
    };
}

void StageActions::chime(const FoldCardContent& content) const
{
    const double lead = content.from ? 1.65 : 2.25;
    FoldChime::play(content.note, content.kind, lead + FoldTimeline::arrival() - 0.5, m_spec.model->scenario().dryRun);
}

void StageActions::unlock(const HomeStage::Fold& fold, const FoldCardContent& content) const
{
    MainModel& model = *m_spec.model;
    StageMemory& memory = *m_spec.memory;
    if (fold.kind == HomeStage::Fold::Kind::profile) {
        if (!model.scenario().dryRun) {
            TovikSettings::defaults().setString(SettingKeys::revealedProfile, ProfileKinds::rawValue(content.kind));
            model.announce(); // other views read the key
        }
        memory.markEditionSeen(ProfileSchedule::edition(model.home().allTimeWords));
    } else if (fold.kind == HomeStage::Fold::Kind::update) {
        memory.markEditionSeen(fold.edition);
    }
    animated(Animation::spring(0.6, 0.9), [&] {
        HomeStage::FoldState state = memory.state(fold);
        state.unlockedAt = now();
        state.foldedAway = false;
        memory.save(fold, state);
        memory.openCard(fold);
    });
    chime(content);
}

void StageActions::closeCard(bool toast) const
{
    StageMemory& memory = *m_spec.memory;
    if (!memory.cardOpen())
        return;
    memory.closeCard();
    if (toast)
        m_spec.model->showToast({QStringLiteral("Folded. Your profile lives in Insights"), SVGIcon::check()}, design::kToastSeconds);
}

std::function<void()> StageActions::tipAction(HomeStage::Tip tip) const
{
    MainModel* model = m_spec.model;
    using HomeStage::Tip;
    switch (tip) {
    case Tip::handsFree:
        return [self = *this] {
            self.animated(Calm::present(), [&] { self.m_spec.taskCard.set(SetupTaskKind::handsFree); });
        };
    case Tip::dictionary:
        return [model] { model->go({MainSection::dictionary, LibraryRequest::fixWord}); };
    case Tip::commandMode:
        return [self = *this] { self.animated(Calm::present(), [&] { self.m_spec.commandModeOpen.set(true); }); };
    case Tip::snippets:
        return [model] { model->go({MainSection::snippets, LibraryRequest::snippet}); };
    case Tip::invite:
        return [model] { model->openInvite(); };
    case Tip::nextUpdate:
        break;
    }
    return [model] { model->go({MainSection::insights, PageTab{QStringLiteral("Style")}}); };
}

View StageView(const StageSpec& spec)
{
    return Lazy([spec](const LayoutContext&) {
        const StageActions actions(spec);
        StageMemory& memory = *spec.memory;
        MainModel& model = *spec.model;
        const QDateTime at = now();
        const QList<HomeStage::Pick> deck = memory.deck(model, at);
        const std::optional<HomeStage::Pick> current = memory.current(model, at);

        std::optional<View> card = current ? stageCard(*current, actions) : std::nullopt;
        const QString key = current ? StageTexts::key(*current) : QString();
        View area = card ? card->id(key).transition(Transition::opacity()) : EmptyView();
        View stage = ZStack(Alignment::center(), {area})
                         .frame({.maxWidth = kInfinity})
                         .animation(memory.scenario().pick ? std::nullopt : std::optional<Animation>(stageChange()), QVariant(key));

        if (deck.size() >= 2 && current) {
            QStringList slots;
            QStringList names;
            for (const HomeStage::Pick& pick : deck) {
                slots.append(HomeStage::slot(pick));
                names.append(StageTexts::dotName(pick));
            }
            const View dots = StageDots(slots, HomeStage::slot(*current), names, [&memory](const QString& slot) {
                withAnimation(stageChange(), [&] { memory.show(slot); });
            });
            stage = stage.overlay(dots.padding(EdgeInsets{0, 0, 24, 28}), Alignment::bottomTrailing());
        }

        // The reveal card of the unfolded fold, while the window knows how to draw it.
        const HomeLinks& links = memory.links;
        const Binding<bool> cardShown{
            [&memory, &model] {
                const std::optional<HomeStage::Fold>& open = memory.cardOpen();
                return open && memory.links.revealCard && memory.links.foldContent &&
                       memory.links.foldContent(*open, model).has_value();
            },
            [actions](const bool& shown) {
                if (!shown)
                    actions.closeCard(true);
            }};
        if (!links.revealCard)
            return stage;
        return components::premiumModal(stage, cardShown, false, [actions, &memory, &model]() -> View {
            const std::optional<HomeStage::Fold> open = memory.cardOpen();
            if (!open || !memory.links.foldContent)
                return EmptyView();
            const std::optional<FoldCardContent> content = memory.links.foldContent(*open, model);
            if (!content)
                return EmptyView();
            const HomeStage::Fold fold = *open;
            RevealCardActions card;
            card.onAgain = [actions, fold, c = *content] {
                actions.spec().memory->setPlaying(std::pair{fold, now()});
                actions.chime(c);
            };
            card.onClose = [actions] { actions.animated(Calm::present(), [&] { actions.closeCard(true); }); };
            card.onShare = actions.spec().onShareProfile;
            card.onMore = [actions, threshold = content->threshold] {
                MainModel& m = *actions.spec().model;
                if (threshold) {
                    actions.animated(Calm::present(), [&] { actions.closeCard(false); });
                    m.openExhibition(*threshold);
                } else {
                    actions.animated(Calm::present(), [&] { actions.closeCard(true); });
                    m.go({MainSection::insights, PageTab{QStringLiteral("Style")}});
                }
            };
            return memory.links.revealCard(fold, *content, card);
        });
    });
}

} // namespace tovik
