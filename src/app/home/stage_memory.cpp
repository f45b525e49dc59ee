#include "app/home/stage_memory.h"

#include "app/main_window/main_model.h"
#include "app/practice/teach_steps.h"
#include "core/account/account.h"
#include "core/concurrency/clock.h"
#include "core/insights/profile_schedule.h"
#include "core/insights/talker_profile.h"
#include "core/settings/tovik_settings.h"
#include "core/text/text_settings.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tovik {

namespace {

const QString kTrickIndex = QStringLiteral("stage.trick.index");
const QString kMilestoneDismissed = QStringLiteral("stage.milestone.dismissed");
const QString kProgressLater = QStringLiteral("stage.progress.laterUntil");
const QString kNewsDismissed = QStringLiteral("stage.news.dismissed");
const QString kTipsDismissed = QStringLiteral("stage.tips.dismissed");
const QString kDeckSlot = QStringLiteral("stage.deck.slot");

QString foldKey(const HomeStage::Fold& fold, const QString& field)
{
    return QStringLiteral("stage.") + fold.key() + u'.' + field;
}

std::optional<QDateTime> dateOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(value.toDouble() * 1000), Qt::UTC);
}

double secondsOf(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000;
}

void storeDate(const DefaultsStore& d, const QString& key, const std::optional<QDateTime>& date)
{
    if (date)
        d.setDouble(key, secondsOf(*date));
    else
        d.remove(key);
}

int wrapTrick(qint64 index)
{
    const qint64 n = StageMemory::trickCount;
    return int(((index % n) + n) % n);
}

} // namespace

StageMemory::StageMemory(DefaultsStore defaults, bool dryRun, Calendar calendar, StageScenario scenario)
    : m_defaults(std::move(defaults))
    , m_dryRun(dryRun)
    , m_calendar(std::move(calendar))
    , m_scenario(std::move(scenario))
{
    if (m_dryRun)
        return;
    m_trickIndex = wrapTrick(m_defaults.integer(kTrickIndex));
    m_milestoneDismissed = m_defaults.integer(kMilestoneDismissed);
    m_progressLater = dateOf(m_defaults.object(kProgressLater));
    if (const std::optional<QStringList> news = m_defaults.stringArray(kNewsDismissed))
        m_newsDismissed = QSet<QString>(news->cbegin(), news->cend());
    if (const std::optional<QJsonObject> tips = m_defaults.dictionary(kTipsDismissed)) {
        QHash<Tip, QDateTime> read;
        bool whole = true;
        for (auto it = tips->constBegin(); it != tips->constEnd(); ++it) {
            const std::optional<QDateTime> when = dateOf(it.value());
            if (!when) {
                whole = false; // one unreadable date leaves every tip undismissed
                break;
            }
            if (const std::optional<Tip> tip = HomeStage::tipFromRawValue(it.key()))
                read.insert(*tip, *when);
        }
        if (whole)
            m_tipsDismissed = read;
    }
    // Marks kept under an older schedule go first, so the edition read is the current one's.
    TovikSettings::adoptProfileSchedule(m_defaults);
    if (m_defaults.contains(SettingKeys::profileSeenEdition))
        m_seenEdition = m_defaults.integer(SettingKeys::profileSeenEdition);
}

qint64 StageMemory::effectiveSeenEdition() const
{
    if (m_seenEdition)
        return *m_seenEdition;
    return profileRevealed() ? 1 : 0;
}

void StageMemory::setCardOpen(std::optional<Fold> fold)
{
    m_cardOpen = std::move(fold);
    Q_EMIT changed();
}

void StageMemory::setPlaying(std::optional<std::pair<Fold, QDateTime>> playing)
{
    m_playing = std::move(playing);
    Q_EMIT changed();
}

void StageMemory::setScenario(StageScenario scenario)
{
    m_scenario = std::move(scenario);
    Q_EMIT changed();
}

HomeStage::FoldState StageMemory::state(const Fold& fold) const
{
    if (const auto it = m_states.constFind(fold.key()); it != m_states.constEnd())
        return *it;
    FoldState stored;
    if (m_dryRun)
        return stored;
    stored.unlockedAt = dateOf(m_defaults.object(foldKey(fold, QStringLiteral("unlockedAt"))));
    stored.laterUntil = dateOf(m_defaults.object(foldKey(fold, QStringLiteral("laterUntil"))));
    stored.laters = int(m_defaults.integer(foldKey(fold, QStringLiteral("laters"))));
    stored.foldedAway = m_defaults.boolean(foldKey(fold, QStringLiteral("foldedAway")));
    return stored;
}

void StageMemory::save(const Fold& fold, const FoldState& state)
{
    m_states.insert(fold.key(), state);
    Q_EMIT changed();
    if (m_dryRun)
        return;
    storeDate(m_defaults, foldKey(fold, QStringLiteral("unlockedAt")), state.unlockedAt);
    storeDate(m_defaults, foldKey(fold, QStringLiteral("laterUntil")), state.laterUntil);
    m_defaults.setInteger(foldKey(fold, QStringLiteral("laters")), state.laters);
    m_defaults.setBool(foldKey(fold, QStringLiteral("foldedAway")), state.foldedAway);
}

void StageMemory::openCard(const Fold& fold)
{
    m_cardOpen = fold;
    m_playing = std::pair{fold, Clock::current().now()};
    Q_EMIT changed();
}

void StageMemory::closeCard()
{
    if (!m_cardOpen)
        return;
    const Fold fold = *m_cardOpen;
    m_cardOpen.reset();
    FoldState folded = state(fold);
    folded.foldedAway = true;
    m_playing.reset();
    save(fold, folded);
}

void StageMemory::markEditionSeen(qint64 edition)
{
    m_seenEdition = std::max(edition, m_seenEdition.value_or(0));
    Q_EMIT changed();
    if (!m_dryRun)
        m_defaults.setInteger(SettingKeys::profileSeenEdition, *m_seenEdition);
}

void StageMemory::reveal(const MainModel& model)
{
    markEditionSeen(ProfileSchedule::edition(model.home().allTimeWords));
    FoldState profile = state(Fold::profile());
    profile.unlockedAt = Clock::current().now();
    profile.foldedAway = false;
    save(Fold::profile(), profile);
    openCard(Fold::profile());
}

void StageMemory::baselineEdition(const MainModel& model)
{
    if (m_seenEdition || !profileRevealed())
        return;
    markEditionSeen(std::max<qint64>(1, ProfileSchedule::edition(model.home().allTimeWords)));
}

void StageMemory::later(const Fold& fold)
{
    FoldState put = state(fold);
    put.laterUntil = HomeStage::laterUntil(Clock::current().now(), m_calendar);
    put.laters += 1;
    save(fold, put);
}

void StageMemory::laterProgress()
{
    m_progressLater = HomeStage::laterUntil(Clock::current().now(), m_calendar);
    Q_EMIT changed();
    if (!m_dryRun)
        m_defaults.setDouble(kProgressLater, secondsOf(*m_progressLater));
}

void StageMemory::dismissNews(const QString& id)
{
    m_newsDismissed.insert(id);
    Q_EMIT changed();
    if (!m_dryRun)
        m_defaults.setStringArray(kNewsDismissed, QStringList(m_newsDismissed.cbegin(), m_newsDismissed.cend()));
}

void StageMemory::dismissTip(Tip tip, const QDateTime& now)
{
    m_tipsDismissed.insert(tip, now);
    Q_EMIT changed();
    if (m_dryRun)
        return;
    QJsonObject stored;
    for (auto it = m_tipsDismissed.cbegin(); it != m_tipsDismissed.cend(); ++it)
        stored.insert(HomeStage::rawValue(it.key()), secondsOf(it.value()));
    m_defaults.setDictionary(kTipsDismissed, stored);
}

void StageMemory::dismissMilestone(qint64 words)
{
    m_milestoneDismissed = std::max(words, m_milestoneDismissed);
    Q_EMIT changed();
    if (!m_dryRun)
        m_defaults.setInteger(kMilestoneDismissed, m_milestoneDismissed);
}

void StageMemory::nextTrick()
{
    m_trickIndex = wrapTrick(qint64(m_trickIndex) + 1);
    Q_EMIT changed();
    if (!m_dryRun)
        m_defaults.setInteger(kTrickIndex, m_trickIndex);
}

QList<HomeStage::Tip> StageMemory::tips(const MainModel& model, const QDateTime& now) const
{
    const bool commandMode = TovikSettings::commandModeEnabled()
                             && (model.usedCommandMode() || model.teach().commandModeTaught());
    const bool hasDictionary = !TovikSettings::dictionary().isEmpty();
    const bool hasSnippets = !TovikSettings::snippets().isEmpty();
    QSet<Tip> applicable{Tip::handsFree, Tip::dictionary, Tip::snippets};
    if (commandMode)
        applicable.insert(Tip::commandMode);
    if (model.account().isSignedIn())
        applicable.insert(Tip::invite);
    if (effectiveSeenEdition() >= 1 && model.home().allTimeWords >= ProfileSchedule::first)
        applicable.insert(Tip::nextUpdate);
    QSet<Tip> tried;
    if (model.usedHandsFree())
        tried.insert(Tip::handsFree);
    if (hasDictionary)
        tried.insert(Tip::dictionary);
    if (model.usedCommandMode())
        tried.insert(Tip::commandMode);
    if (hasSnippets)
        tried.insert(Tip::snippets);
    return HomeStage::tips(applicable, tried, m_tipsDismissed, now, m_calendar);
}

std::optional<HomeStage::Fold> StageMemory::updateFold(const MainModel& model) const
{
    const std::optional<ProfileUpdate>& update = model.home().update;
    if (!update || update->edition <= effectiveSeenEdition())
        return std::nullopt;
    return Fold::update(update->edition);
}

QList<HomeStage::Pick> StageMemory::queue(const MainModel& model, const QDateTime& now) const
{
    if (m_scenario.pick)
        return {*m_scenario.pick};
    const QList<Tip> offered = tips(model, now);
    if (m_scenario.tipsOnly) {
        QList<Pick> tipPicks;
        for (const Tip tip : offered)
            tipPicks.append(Pick::tipCard(tip));
        return tipPicks;
    }
    FoldState profile = state(Fold::profile());
    // A profile revealed before fold states were kept counts as revealed long ago.
    if (!profile.unlockedAt && profileRevealed())
        profile.unlockedAt = HomeFacts::distantPast();
    const std::optional<Fold> update = updateFold(model);
    const std::optional<StageNews>& news = m_scenario.news;
    const bool newsWaiting = news && !m_newsDismissed.contains(news->id);
    const bool profileReady = model.snapshot().profile.has_value();
    const FoldState updateState = update ? state(*update) : FoldState{};
    const bool progressHidden = m_progressLater && now < *m_progressLater;
    return HomeStage::queue(profileReady, profile, update, updateState, progressHidden, newsWaiting, offered, now,
                            m_calendar);
}

QList<HomeStage::Pick> StageMemory::deck(const MainModel& model, const QDateTime& now) const
{
    if (m_scenario.pick)
        return {*m_scenario.pick};
    if (m_scenario.tipsOnly)
        return HomeStage::deck(queue(model, now), std::nullopt, std::nullopt);
    const bool trickOn = TovikSettings::commandModeEnabled()
                         && (model.teach().commandModeTaught() || model.usedCommandMode());
    const std::optional<qint64> trick = trickOn ? std::optional<qint64>(m_trickIndex) : std::nullopt;
    return HomeStage::deck(queue(model, now), trick,
                           HomeStage::milestone(model.home().allTimeWords, m_milestoneDismissed));
}

std::optional<HomeStage::Pick> StageMemory::current(const MainModel& model, const QDateTime& now)
{
    const QList<Pick> cards = deck(model, now);
    if (!m_scenario.pick && !m_scenario.tipsOnly && !m_slotNow) {
        if (const std::optional<QString> launch = HomeStage::launchSlot(cards, m_defaults.string(kDeckSlot))) {
            m_slotNow = launch;
            if (!m_dryRun)
                m_defaults.setString(kDeckSlot, *launch);
        }
    }
    if (cards.isEmpty())
        return std::nullopt;
    if (m_slotNow)
        for (const Pick& pick : cards)
            if (HomeStage::slot(pick) == *m_slotNow)
                return pick;
    return cards.first();
}

void StageMemory::show(const QString& slot)
{
    m_slotNow = slot;
    if (!m_dryRun)
        m_defaults.setString(kDeckSlot, slot);
    ++m_rotation;
    Q_EMIT changed();
}

bool StageMemory::profileRevealed() const
{
    const std::optional<QString> stored = m_defaults.string(SettingKeys::revealedProfile);
    return stored && ProfileKinds::fromRawValue(*stored).has_value();
}

} // namespace tovik
