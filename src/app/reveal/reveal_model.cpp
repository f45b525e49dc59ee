#include "app/reveal/reveal_model.h"

#include "app/main_window/main_model.h"
#include "app/reveal/fold_chime.h"
#include "app/reveal/fold_content.h"
#include "app/reveal/fold_timeline.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

using namespace Qt::StringLiterals;

void RevealModel::showCard(const HomeStage::Fold& fold)
{
    m_card = fold;
    Q_EMIT changed();
}

void RevealModel::closeCard()
{
    if (!m_card)
        return;
    m_card.reset();
    Q_EMIT changed();
}

void RevealModel::showShare(QImage image, QString fileName)
{
    m_share = Share{std::move(image), std::move(fileName)};
    Q_EMIT changed();
}

void RevealModel::closeShare()
{
    if (!m_share)
        return;
    m_share.reset();
    Q_EMIT changed();
}

namespace Reveal {

namespace {

void chime(const MainModel& model, const FoldContent& content)
{
    FoldChime::play(content.note, content.kind, FoldTimeline::chimeDelay(content.isUpdate()), model.scenario().dryRun);
}

} // namespace

void open(MainModel& model, const HomeStage::Fold& fold)
{
    const std::optional<FoldContent> content = FoldContent::make(fold, model);
    if (!content)
        return;
    model.pages().stage.openCard(fold);
    model.pages().reveal.showCard(fold);
    chime(model, *content);
}

void playAgain(MainModel& model, const HomeStage::Fold& fold)
{
    const std::optional<FoldContent> content = FoldContent::make(fold, model);
    if (!content)
        return;
    model.pages().stage.openCard(fold);
    chime(model, *content);
}

void more(MainModel& model, const HomeStage::Fold& fold)
{
    const std::optional<FoldContent> content = FoldContent::make(fold, model);
    if (content && content->threshold) {
        model.openExhibition(*content->threshold);
        return;
    }
    model.pages().reveal.closeCard();
    model.go({MainSection::insights, PageTab{u"Your voice"_s}});
}

SharePosterSpec posterOf(const MainModel& model, InsightsRange range)
{
    const InsightsSnapshot& snapshot = model.snapshot();
    SharePosterSpec spec;
    spec.period = snapshot.ranges.value(range).period;
    spec.range = range;
    spec.streak = snapshot.streak.current;
    spec.name = model.firstName();
    // A kind is handed on only once it has been revealed to the user.
    const std::optional<QString> revealed = TovikSettings::defaults().string(SettingKeys::revealedProfile);
    if (revealed && ProfileKinds::fromRawValue(*revealed) && snapshot.profile) {
        spec.talker = snapshot.profile->kind;
        spec.spot = QPointF(snapshot.profile->x, snapshot.profile->y);
    }
    spec.strokes = model.home().prints.value(range);
    spec.allTimeWords = model.home().allTimeWords;
    spec.now = QDateTime::currentDateTime();
    return spec;
}

void share(MainModel& model, const SharePosterSpec& poster, const QString& fileName)
{
    model.pages().reveal.showShare(renderSharePoster(poster), fileName);
}

void shareProfile(MainModel& model)
{
    share(model, posterOf(model, InsightsRange::week), u"Tovik, Your talker profile.png"_s);
}

} // namespace Reveal

} // namespace tovik
