#include "app/celebrations/celebration_center.h"

#include "app/main_window/main_model.h"
#include "app/pipeline/app_notifications.h"
#include "app/pipeline/sounds.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"
#include "core/concurrency/task.h"
#include "core/insights/profile_schedule.h"
#include "core/log/log.h"
#include "core/memory/cold_pages.h"
#include "core/memory/freed_heap.h"
#include "core/seals/badge_book.h"
#include "core/seals/seal_row.h"
#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/update/updater.h"
#include "core/seals/seal_settings.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace tovik {

namespace {

constexpr double firstCheck = 20.0;
constexpr double checkAfterSave = 1.5;
constexpr double returnedPump = 2.5;
constexpr double activatedPump = 0.8;
constexpr double settleRetry = 2.0;
constexpr double maxAwayWait = 300.0;
constexpr double awayAfterIdle = 60.0;
constexpr double seenMark = 2.5; // a card up this long counts as seen
constexpr double quietBeforeCard = 2.0;
constexpr int historyLimit = 50000;

bool atRest(PillState::Kind kind)
{
    return kind == PillState::Kind::hidden || kind == PillState::Kind::resting || kind == PillState::Kind::done;
}

double now()
{
    return Clock::current().uptime();
}

bool profileRevealed()
{
    return TovikSettings::defaults().string(SettingKeys::revealedProfile).has_value();
}

qint64 profileSeen()
{
    return ProfileSchedule::threshold(TovikSettings::defaults().integer(SettingKeys::profileSeenEdition));
}

} // namespace

CelebrationCenter::CelebrationCenter(Services services)
    : m_services(std::move(services))
{
    TovikSettings::adoptProfileSchedule(TovikSettings::defaults());
    m_ledger = TovikSettings::celebrationLedger();
    const LifeToken life = m_life;
    MomentCards& cards = m_services.cards;
    cards.playSound = [](const Moment& moment) { playSound(moment); };
    cards.onAction = [this, life](const Moment& moment) {
        if (!life.expired() && onOpen)
            onOpen(moment);
    };
    cards.onGone = [this, life](const Moment& moment, bool fast) {
        if (!life.expired())
            gone(moment, fast);
    };
    cards.sealFact = [this, life](const Moment& moment) -> std::optional<std::pair<QString, QString>> {
        return life.expired() ? std::nullopt : sealFact(moment);
    };
    cards.words = [this, life]() -> std::optional<qint64> { return life.expired() ? std::nullopt : m_words; };
}

CelebrationCenter::~CelebrationCenter()
{
    m_retry.invalidate();
    m_checkWork.invalidate();
}

void CelebrationCenter::start()
{
    connect(&AppNotifications::shared(), &AppNotifications::posted, this, [this](const QString& name) {
        // An attached model reloads by itself on a save and reports through onHistory.
        if (name == AppNotifications::dictationSaved && !m_model)
            scheduleCheck(checkAfterSave);
    });
    if (Updater* updater = m_services.updater) {
        auto follow = [this, updater] {
            const Updater::State state = updater->state();
            if (state.kind == Updater::State::Kind::ready)
                noteUpdate(state.build);
        };
        connect(updater, &Updater::changed, this, follow);
        follow();
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && m_sealWaiting)
                pumpSoon(activatedPump);
        });
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            if (window && m_sealWaiting)
                pumpSoon(activatedPump);
        });
    }
    scheduleCheck(firstCheck, true);
}

void CelebrationCenter::attach(MainModel& model)
{
    m_model = &model;
    const LifeToken life = m_life;
    model.onHistory = [this, life](const HistoryFacts& facts, const QList<BadgeState>& unseen) {
        if (!life.expired())
            take(facts, unseen);
    };
    // One pop-up at a time: what waited behind the first-run card is shown soon after it.
    m_firstRunOpen = model.firstRunOpen();
    connect(&model, &MainModel::changed, this, [this] {
        const bool open = m_model && m_model->firstRunOpen();
        if (std::exchange(m_firstRunOpen, open) && !open)
            pumpSoon(returnedPump);
    });
}

void CelebrationCenter::onboardingEnded()
{
    pumpSoon(returnedPump);
}

void CelebrationCenter::userReturned()
{
    m_awayWait = 2.0;
    pumpSoon(returnedPump);
}

void CelebrationCenter::scheduleCheck(double seconds, bool idleAfter)
{
    m_checkWork.invalidate();
    m_idleAfterCheck = idleAfter;
    const LifeToken life = m_life;
    m_checkWork = MainTimer::once(seconds, [this, life] {
        if (!life.expired())
            check();
    });
}

void CelebrationCenter::check()
{
    if (m_model) {
        m_model->reload();
        return;
    }
    if (!m_services.store) {
        pump();
        return;
    }
    if (m_checking) {
        m_checkAgain = true;
        return;
    }
    m_checking = true;
    const qint64 unlock = TovikSettings::defaults().integer(QStringLiteral("debugUnlockWords"));
    const std::optional<qint64> unlockWords = unlock >= 1 ? std::optional<qint64>(unlock) : std::nullopt;
    const QDateTime at = Clock::current().now();
    const LifeToken life = m_life;
    // Only the start's check is followed by idleness for sure: after a dictation's the next press
    // may come at once, and the engine's idle release lets the code go later anyway.
    const bool idleAfter = std::exchange(m_idleAfterCheck, false);
    Task<void>::run([store = m_services.store, unlockWords, at, life, idleAfter, this] {
        struct Found {
            HistoryFacts facts;
            QList<BadgeState> states;
        };
        std::optional<Found> found;
        try {
            // What the facts and seals read of each counted record, its texts judged as it
            // is read: the whole history is never held.
            const QList<SealRow> rows = SealRows::read(*store, historyLimit);
            const Calendar calendar;
            found = Found{Celebrations::factsOfRows(rows, unlockWords, calendar), Badges::evaluateRows(rows, at, calendar)};
        } catch (const std::exception& error) {
            Log::error(QStringLiteral("Celebrations: cannot read the history: ") + QString::fromUtf8(error.what()));
        }
        FreedHeap::giveBack(); // what the read decoded is gone
        // And the code it ran waits in the page cache: without a window the start's check is
        // the tray's only work until the first press.
        if (idleAfter)
            ColdPages::giveBack();
        MainThread::post([found = std::move(found), at, life, this] {
            if (life.expired())
                return;
            m_checking = false;
            if (found) {
                BadgeBook book = BadgeBook::load(TovikSettings::defaults());
                const QList<BadgeState> recorded = book.record(found->states, at);
                book.save(TovikSettings::defaults());
                take(found->facts, book.unseen(recorded));
            }
            if (m_checkAgain) {
                m_checkAgain = false;
                check();
            }
        });
    });
}

std::optional<std::pair<QString, QString>> CelebrationCenter::sealFact(const Moment& moment) const
{
    const auto* seals = std::get_if<Moment::Seals>(&moment.value);
    if (!seals || seals->ids.isEmpty())
        return std::nullopt;
    const auto fact = m_noteFacts.constFind(seals->ids.first());
    if (fact == m_noteFacts.constEnd())
        return std::nullopt;
    return std::pair(fact->strong, fact->rest);
}

void CelebrationCenter::refreshNoteFacts(const QList<BadgeState>& seals)
{
    if (!m_services.store || seals.isEmpty())
        return;
    const LifeToken life = m_life;
    const QDateTime at = Clock::current().now();
    Task<void>::run([store = m_services.store, seals, at, life, this] {
        QHash<QString, CabinetFacts::NoteFact> facts;
        try {
            facts = CabinetFacts::compute(CabinetFacts::read(*store, historyLimit), seals, at, Calendar()).noteFacts;
        } catch (const std::exception& error) {
            Log::error(QStringLiteral("Celebrations: cannot read the history for the seal facts: ") +
                       QString::fromUtf8(error.what()));
            return;
        }
        MainThread::post([facts = std::move(facts), life, this] {
            if (!life.expired())
                m_noteFacts.insert(facts);
        });
    });
}

void CelebrationCenter::take(const HistoryFacts& facts, const QList<BadgeState>& unseenSeals)
{
    m_words = facts.words;
    refreshNoteFacts(unseenSeals);
    QList<Badge> seals;
    for (const BadgeState& state : unseenSeals)
        seals.append(state.badge);
    News news = Celebrations::news(facts, seals, m_ledger, profileRevealed(), profileSeen(), Calendar());
    m_ledger = std::move(news.ledger);

    QList<Moment> moments = std::move(news.moments);
    // A moment of the kind on screen is dropped: the card already tells it.
    if (m_services.cards.isShowing()) {
        if (const std::optional<Moment> shown = m_services.cards.moment())
            moments.removeIf([&](const Moment& m) { return m.sameKind(*shown); });
    }
    int added = 0;
    for (const Moment& moment : moments) {
        if (!isOn(moment)) {
            letGo(moment);
            continue;
        }
        m_ledger.queue.add(moment);
        ++added;
    }
    if (added > 0)
        Log::info(QStringLiteral("Celebrations: %1 moment(s) waiting").arg(added));
    save();
    pump();
}

void CelebrationCenter::noteUpdate(qint64 build)
{
    if (m_ledger.update == build)
        return;
    const Moment moment = Moment::update(build);
    if (isOn(moment))
        m_ledger.queue.add(moment);
    else
        letGo(moment);
    save();
    pump();
}

void CelebrationCenter::pump()
{
    m_retry.invalidate();
    if (m_services.cards.isShowing())
        return; // the card's end brings the next pump
    const CelebrationLedger before = m_ledger;

    QList<Moment> off;
    for (const Moment& moment : std::as_const(m_ledger.queue.waiting))
        if (!isOn(moment))
            off.append(moment);
    m_ledger.queue.removeAll([this](const Moment& moment) { return !isOn(moment); });
    for (const Moment& moment : std::as_const(off))
        letGo(moment);

    const QDateTime wall = Clock::current().now();
    const MomentCheck checked = momentCheck(wall);
    const CelebrationLedger current = m_ledger;
    m_ledger.queue.refresh([&](const Moment& moment) { return Celebrations::stillNew(moment, current, checked); });

    // Seals shown only inside the program wait as the dot while it is not in front.
    const auto isSeals = [](const Moment& moment) { return moment.kind() == MomentKind::seals; };
    const bool held = TovikSettings::sealMoments() == SealMoments::onlyInTovik
        && !(m_services.tovikInFront && m_services.tovikInFront());
    const bool sealsWaiting = std::any_of(m_ledger.queue.waiting.cbegin(), m_ledger.queue.waiting.cend(), isSeals);
    setSealWaiting(held && sealsWaiting);
    QList<Moment> aside;
    if (held) {
        for (const Moment& moment : std::as_const(m_ledger.queue.waiting))
            if (isSeals(moment))
                aside.append(moment);
        m_ledger.queue.removeAll(isSeals);
    }
    if (m_ledger != before)
        save();

    const std::optional<double> wait = m_ledger.queue.wait(wall);
    if (wait) {
        if (*wait >= settleRetry) {
            pumpAfter(*wait);
        } else if (*wait > 0) {
            pumpAfter(settleRetry);
        } else if (away()) {
            pumpAfter(m_awayWait);
            m_awayWait = std::min(2 * m_awayWait, maxAwayWait);
        } else if (!goodTime() || !show(wall)) {
            pumpAfter(settleRetry);
        }
    }
    if (held) {
        for (const Moment& moment : std::as_const(aside))
            m_ledger.queue.add(moment);
        save();
    }
}

void CelebrationCenter::pumpAfter(double seconds)
{
    const LifeToken life = m_life;
    m_retry = MainTimer::once(seconds, [this, life] {
        if (!life.expired())
            pump();
    });
}

void CelebrationCenter::pumpSoon(double seconds)
{
    m_retry.invalidate();
    pumpAfter(seconds);
}

bool CelebrationCenter::away() const
{
    const double idle = m_services.secondsSinceInput ? m_services.secondsSinceInput() : 0;
    return idle >= awayAfterIdle || (m_services.screenLocked && m_services.screenLocked()) || !m_services.cards.canPlace();
}

bool CelebrationCenter::goodTime() const
{
    if (onboardingOpen && onboardingOpen())
        return false;
    if (m_model && m_model->firstRunOpen())
        return false;
    if (sessionLive && sessionLive())
        return false;
    if (m_dictating)
        return false;
    if (m_services.pillState && !atRest(m_services.pillState()))
        return false;
    return now() - m_lastDictation > quietBeforeCard;
}

MomentCheck CelebrationCenter::momentCheck(const QDateTime& at) const
{
    MomentCheck check;
    check.profileRevealed = profileRevealed();
    check.profileSeen = profileSeen();
    const bool sealsWaiting = std::any_of(m_ledger.queue.waiting.cbegin(), m_ledger.queue.waiting.cend(),
                                          [](const Moment& m) { return m.kind() == MomentKind::seals; });
    if (sealsWaiting)
        check.seenSeals = BadgeBook::load(TovikSettings::defaults()).seen;
    check.runningBuild = m_services.runningBuild;
    if (m_services.updater && m_services.updater->state().kind == Updater::State::Kind::ready)
        check.readyBuild = m_services.updater->state().build;
    check.now = at;
    return check;
}

bool CelebrationCenter::show(const QDateTime& at)
{
    const std::optional<QDateTime> before = m_ledger.queue.lastShown;
    const std::optional<Moment> moment = m_ledger.queue.next(at);
    if (!moment)
        return false;
    m_services.cards.show(*moment);
    if (!m_services.cards.isShowing()) {
        m_ledger.queue.putBack(*moment, before);
        return false;
    }
    if (moment->kind() == MomentKind::seals && m_sealWaiting)
        setSealWaiting(false);
    m_shownBefore = before;
    m_shownAt = at;
    m_cutAt.reset();
    m_awayWait = 2.0;
    save();
    const LifeToken life = m_life;
    MainTimer::after(seenMark, [this, life, at, shown = *moment] {
        if (life.expired())
            return;
        if (m_shownAt == at && m_services.cards.isUp() && m_services.cards.moment() == shown)
            celebrate(shown);
    });
    return true;
}

void CelebrationCenter::gone(const Moment& moment, bool cutShort)
{
    if (cutShort && m_cutAt && m_shownAt.msecsTo(*m_cutAt) < qint64(seenMark * 1000)) {
        // Back at the front with its old last-shown time: the cut card starts no pause.
        m_ledger.queue.putBack(moment, m_shownBefore);
        save();
    } else {
        celebrate(moment);
    }
    m_cutAt.reset();
    if (m_services.pillState && atRest(m_services.pillState()) && m_services.pillIdle)
        m_services.pillIdle();
    pumpSoon(returnedPump);
}

void CelebrationCenter::celebrate(const Moment& moment)
{
    m_ledger.celebrated(moment, Calendar());
    if (const auto* seals = std::get_if<Moment::Seals>(&moment.value); seals && !(m_model && m_model->scenario().dryRun))
        BadgeBook::markSeen(seals->ids, TovikSettings::defaults());
    save();
}

void CelebrationCenter::letGo(const Moment& moment)
{
    if (const auto* seals = std::get_if<Moment::Seals>(&moment.value)) {
        if (!(m_model && m_model->scenario().dryRun))
            BadgeBook::markSeen(seals->ids, TovikSettings::defaults());
        return;
    }
    m_ledger.celebrated(moment, Calendar());
}

void CelebrationCenter::sessionBegan()
{
    m_lastDictation = now();
    m_awayWait = 2.0;
    cutCard();
}

void CelebrationCenter::activity(DictationController::Activity activity)
{
    m_lastDictation = now();
    m_awayWait = 2.0;
    m_dictating = activity != DictationController::Activity::idle;
    if (m_dictating)
        cutCard();
    else
        pumpSoon(returnedPump);
}

void CelebrationCenter::cutCard()
{
    Sounds::stop(Sounds::Kind::pop);
    if (m_services.cards.isUp()) {
        m_cutAt = Clock::current().now();
        m_services.cards.dismiss(true);
    }
}

void CelebrationCenter::setSealWaiting(bool waiting)
{
    if (m_sealWaiting == waiting)
        return;
    m_sealWaiting = waiting;
    if (onSealWaiting)
        onSealWaiting(waiting);
}

bool CelebrationCenter::isOn(const Moment& moment) const
{
    return moment.isOn(TovikSettings::celebrationsEnabled(), TovikSettings::sealMoments());
}

void CelebrationCenter::save() const
{
    TovikSettings::setCelebrationLedger(m_ledger);
}

void CelebrationCenter::playSound(const Moment& moment)
{
    // Seal moments have their own switch; the others follow the general sounds switch.
    const bool seals = moment.kind() == MomentKind::seals;
    if (seals ? !TovikSettings::sealMomentSound() : !TovikSettings::soundsEnabled())
        return;
    const bool otherApp = !seals && TovikSettings::defaults().boolean(QStringLiteral("useOtherAppSounds"));
    const SoundFamily family = TovikSettings::soundFamily();
    CuePlayer* player = Sounds::player(Sounds::Kind::pop, family, otherApp);
    if (!player) {
        if (seals)
            Log::error(QStringLiteral("Missing sound ") + rawValue(family) + QStringLiteral("/pop"));
        return;
    }
    player->stop();
    player->play();
}

} // namespace tovik
