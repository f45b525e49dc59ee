#include "app/main_window/main_model.h"

#include "app/home/stage_memory.h"
#include "core/concurrency/main_thread.h"
#include "core/concurrency/task.h"
#include "core/concurrency/task_context.h"
#include "core/insights/calendar.h"
#include "core/insights/snapshot_computation.h"
#include "core/memory/freed_heap.h"
#include "core/seals/badge_book.h"
#include "core/settings/tovik_settings.h"
#include "core/store/insights_read.h"
#include "core/store/sqlite_connection.h"
#include "core/store/sqlite_statement.h"
#include "core/text/spell_checker.h"

#include <QPointer>
#include <algorithm>
#include <mutex>
#include <thread>

namespace tovik {

namespace {

constexpr int kRecentRows = 40;
constexpr qsizetype kHomeFeedCap = 300; // as the home facts keep it

// Made off the main thread (reading the dictionary takes a while), shared while a window's
// model holds it, and let go of with the last one: its word tables are megabytes the tray
// has no use for.
std::shared_ptr<const SpellChecker> sharedSpellChecker()
{
    static std::mutex lock;
    static std::weak_ptr<const SpellChecker> shared;
    const std::lock_guard held(lock);
    std::shared_ptr<const SpellChecker> checker = shared.lock();
    if (!checker) {
        checker = std::make_shared<HunspellSpellChecker>();
        shared = checker;
    }
    return checker;
}

// Whether any command worked: one that ended in an error does not tick "Try Command Mode".
bool anyCommandWorked(DictationStore& store)
{
    return store.db().read([](Connection& c) {
        return c.prepare(R"(SELECT 1 FROM "command" WHERE "error" IS NULL OR "error" = '' LIMIT 1)").step();
    });
}

} // namespace

struct MainModel::LoadInputs {
    std::shared_ptr<DictationStore> store;
    QStringList dictionary;
    std::optional<qint64> unlockWords;
    DefaultsStore defaults;
};

struct MainModel::LoadResult {
    QList<DictationRecord> recent;
    InsightsSnapshot snapshot;
    HomeFacts home;
    bool usedHandsFree = false;
    bool usedCommandMode = false;
    QDateTime now;
    std::optional<QList<BadgeState>> states; // none when the history was unreadable
    QList<QDateTime> months;
    std::optional<MonthRecap> collectionMonth;
    QList<DictionaryCandidate> corrections;
    std::optional<HistoryFacts> facts;
    std::shared_ptr<const SpellChecker> spellChecker;
};

// What a load reads and digests: tens of thousands of rows, let go of only once the
// result is on its way to the pages, which need not wait for them to be freed.
struct MainModel::LoadWork {
    QList<InsightsRow> records;
    std::optional<InsightsEngine::HistoryDigest> digest;
};

void MainModel::reload()
{
    MainThread::assertCurrent("MainModel::reload");
    const DefaultsStore defaults = TovikSettings::defaults();
    LoadInputs inputs{m_store, TovikSettings::dictionary(), std::nullopt, defaults};
    if (const qint64 unlock = defaults.integer(SettingKeys::debugUnlockWords); unlock >= 1)
        inputs.unlockWords = unlock;
    const quint64 generation = ++m_loadsStarted;
    const std::weak_ptr<const void> life = m_life;
    const QPointer<MainModel> self(this);
    const bool needsChecker = !m_services.spellChecker;
    const auto computed = m_services.loadComputed;
    std::erase_if(m_loads, [](const Task<void>& load) { return load.isDone(); });
    // The newest dictation heads Home's rows at once; the whole load, over the full
    // history, follows with every number. The load reads the newest first, on its own
    // turn of the history's connection.
    const auto showNewest = [store = m_store, generation, life, self] {
        std::optional<DictationRecord> newest;
        try {
            const QList<DictationRecord> read = store->recent(1);
            if (!read.isEmpty())
                newest = read.first();
        } catch (...) {
            return; // the whole load says what it can
        }
        if (!newest || !newest->insertedText || newest->insertedText->trimmed().isEmpty())
            return;
        MainThread::post([newest = std::move(*newest), generation, life, self] {
            if (life.expired() || !self || !self->m_loaded || self->m_newestPublished >= generation)
                return;
            QList<DictationRecord>& feed = self->m_home.feed;
            for (const DictationRecord& shown : std::as_const(feed))
                if (shown.id == newest.id || shown.createdAt > newest.createdAt)
                    return;
            feed.prepend(newest);
            if (feed.size() > kHomeFeedCap)
                feed.removeLast();
            Q_EMIT self->changed();
        });
    };
    m_loads.push_back(Task<void>::run([inputs = std::move(inputs), generation, life, self, needsChecker, computed, showNewest] {
        showNewest();
        {
            LoadWork work;
            LoadResult result = computeLoad(inputs, work);
            if (needsChecker)
                result.spellChecker = sharedSpellChecker();
            if (computed)
                computed(generation);
            MainThread::post([result = std::move(result), generation, life, self]() mutable {
                if (!life.expired() && self)
                    self->publish(std::move(result), generation);
            });
        }
        FreedHeap::giveBack(); // the history read for the load is gone
    }));
}

MainModel::LoadResult MainModel::computeLoad(const LoadInputs& inputs, LoadWork& work)
{
    LoadResult result;
    const Calendar calendar;
    QList<InsightsRow>& records = work.records;
    bool readable = true;
    try {
        // Only the columns the insights and seals read; the recent rows are read whole below.
        records = inputs.store->insightsRows(MainModel::kHistoryCap);
    } catch (...) {
        readable = false; // an unreadable history loads as an empty one
    }
    this_task::checkCancellation();
    const InsightsEngine::HistoryDigest& digest = work.digest.emplace(records, calendar);
    this_task::checkCancellation();
    result.snapshot = InsightsEngine::compute(digest, inputs.dictionary, Clock::current().now(), calendar,
                                              inputs.unlockWords);
    this_task::checkCancellation();
    result.home = InsightsEngine::homeFacts(digest, result.snapshot, inputs.unlockWords,
                                            Clock::current().now(), calendar);
    for (const InsightsRow& record : records) {
        if (record.mode == QStringLiteral("handsFree")) {
            result.usedHandsFree = true;
            break;
        }
    }
    try {
        result.usedCommandMode = anyCommandWorked(*inputs.store);
    } catch (...) {
    }
    this_task::checkCancellation();
    result.now = Clock::current().now();
    if (readable)
        result.states = Badges::evaluateRows(digest.sealRows(), result.now, Calendar());
    // A copy of the book for the recap only; the book itself is recorded on the main thread.
    BadgeBook book = BadgeBook::load(inputs.defaults);
    const QList<BadgeState> recapSeals = book.record(result.states, result.now);
    for (const QDateTime& month : InsightsEngine::months(digest, calendar))
        if (month <= result.now)
            result.months.append(month);
    this_task::checkCancellation();
    if (!result.months.isEmpty())
        result.collectionMonth = InsightsEngine::recap(result.months.first(), digest, recapSeals, result.now, calendar);
    try {
        result.corrections = inputs.store->dictionaryCandidates();
    } catch (...) {
    }
    if (readable)
        result.facts = HistoryFacts(result.snapshot);
    try {
        if (readable)
            result.recent = inputs.store->recentWithText(kRecentRows);
    } catch (...) {
    }
    return result;
}

void MainModel::publish(LoadResult result, quint64 generation)
{
    MainThread::assertCurrent("MainModel::publish");
    if (result.spellChecker && !m_services.spellChecker)
        m_services.spellChecker = std::move(result.spellChecker);
    // A load that started before the one already published would put older data back.
    const bool current = generation > m_newestPublished;
    if (current) {
        m_newestPublished = generation;
        // What the pages show first goes in a turn of its own; the facts it replaces (tens of
        // thousands of entries' worth) are freed away from the main thread.
        std::thread([recent = std::exchange(m_recent, std::move(result.recent)),
                     snapshot = std::exchange(m_snapshot, std::move(result.snapshot)),
                     home = std::exchange(m_home, std::move(result.home))] {}).detach();
        Q_EMIT changed();
    }
    // The rest of the load on the next turn: one turn never publishes a whole load.
    const std::weak_ptr<const void> life = m_life;
    const QPointer<MainModel> self(this);
    auto rest = std::make_shared<LoadResult>(std::move(result));
    MainThread::post([this, life, self, rest, generation, current]() mutable {
        if (life.expired() || !self)
            return;
        LoadResult& result = *rest;
        // A newer load may have published its first turn meanwhile.
        const bool newest = current && generation == m_newestPublished;
        QList<BadgeState> unseen;
        if (newest) {
            if (result.facts)
                m_pages->stage.baselineEdition(*this);
            noteMilestone(m_snapshot.allTime.words);
            unseen = noteBadges(result.states, result.now);
            // The cabinet's facts read the history afresh, which takes a while over a long
            // one: the first are worked out now, so that its first visit shows them at once.
            if (result.facts && !m_pages->cabinet.loaded() && !m_scenario->dryRun)
                m_pages->cabinet.refresh(m_badges, m_snapshot.allTime.words);
            assign(m_collectionMonth, std::move(result.collectionMonth));
            assign(m_months, std::move(result.months));
            assign(m_usedHandsFree, result.usedHandsFree);
            assign(m_usedCommandMode, result.usedCommandMode);
            m_corrections = std::move(result.corrections);
            refreshSuggestions();
            scheduleMidnightReload();
        }
        assign(m_loaded, true);
        const QList<std::function<void(MainModel&)>> callbacks = std::exchange(m_whenLoaded, {});
        for (const auto& callback : callbacks)
            callback(*this);
        if (newest && result.facts && onHistory)
            onHistory(*result.facts, unseen);
        std::thread([held = std::move(rest)] {}).detach();
    });
}

void MainModel::whenLoaded(std::function<void(MainModel&)> callback)
{
    m_whenLoaded.append(std::move(callback));
}

void MainModel::noteMilestone(qint64 words)
{
    if (m_scenario->dryRun)
        return;
    const DefaultsStore defaults = TovikSettings::defaults();
    // The check's own write may not have landed yet: what this model wrote last counts too.
    std::optional<qint64> seen = m_milestoneSeen;
    if (defaults.contains(SettingKeys::milestoneWordsSeen))
        seen = std::max(seen.value_or(0), defaults.integer(SettingKeys::milestoneWordsSeen));
    if (seen && *seen >= words)
        return;
    // The first check only sets the baseline: words written before it earn nothing.
    if (seen)
        if (auto book = Milestones::newlyPassed(words, *seen))
            assign(m_milestone, std::optional<Milestone>(std::move(*book)));
    // Writing rewrites the settings file, tens of milliseconds on a busy disk: it goes to
    // the model's writer, which keeps the writes in order.
    m_milestoneSeen = words;
    m_settingsWriter->async([defaults, words] { defaults.setInteger(SettingKeys::milestoneWordsSeen, words); });
}

QList<BadgeState> MainModel::noteBadges(const std::optional<QList<BadgeState>>& states, const QDateTime& now)
{
    const DefaultsStore defaults = TovikSettings::defaults();
    BadgeBook book = BadgeBook::load(defaults);
    assign(m_badges, book.record(states, now));
    if (m_scenario->dryRun)
        return {};
    // Saving rewrites the settings file, which can take tens of milliseconds; it merges
    // with what is stored (earliest dates, seen ids united), so it may land at any time.
    Task<void>::run([book, defaults] { book.save(defaults); });
    const QList<BadgeState> unseen = book.unseen(m_badges);
    QList<BadgeState> merged = unseen;
    for (const BadgeState& earlier : m_newBadges) {
        const bool listed = std::any_of(unseen.begin(), unseen.end(),
                                        [&](const BadgeState& s) { return s.id() == earlier.id(); });
        if (!listed)
            merged.append(earlier);
    }
    assign(m_newBadges, merged);
    return unseen;
}

void MainModel::refreshSuggestions()
{
    if (m_scenario->window.suggestions) {
        assign(m_suggestions, *m_scenario->window.suggestions);
        return;
    }
    QList<DictionarySuggestions::Candidate> candidates;
    for (const DictionaryCandidate& c : m_corrections)
        candidates.append({c.createdAt, c.heard, c.correctedTo});
    const std::shared_ptr<const SpellChecker> checker = m_services.spellChecker;
    const auto known = [checker](const QString& word) { return !checker || checker->isKnownWord(word); };
    const QMap<QString, qint64> putOff = TovikSettings::suggestionsPutOff();
    DictionarySuggestions::PutOffMap map;
    for (auto it = putOff.begin(); it != putOff.end(); ++it)
        map.insert(it.key(), it.value());
    assign(m_suggestions,
           DictionarySuggestions::current(candidates, known, TovikSettings::noticeCorrections(),
                                          TovikSettings::contextAwareness(), TovikSettings::dictionary(), map));
}

} // namespace tovik
