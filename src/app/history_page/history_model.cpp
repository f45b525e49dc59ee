#include "app/history_page/history_model.h"

#include "core/concurrency/main_thread.h"
#include "core/concurrency/task_context.h"
#include "core/concurrency/thread_priority.h"
#include "core/memory/freed_heap.h"
#include "core/store/dictation_store.h"
#include "core/text/unicode_text.h"
#include "ui/draw/image_cache.h"
#include "ui/text/text_layout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace tovik {

namespace {

constexpr int dictationLimit = 50000;
constexpr int commandLimit = 5000;
// The rows of each kind a search answers with first: more than the list shows at its
// first frame, few enough for a bounded read of a few milliseconds.
constexpr int firstPageRows = 50;
// An answer of this many rows or more leaves megabytes of heap when it is freed: enough to
// hand back to the system at once. Fewer leave too little to be worth the trim.
constexpr qsizetype giveBackRows = 2000;
// How long the newest answer shows before what earlier searches drew is let go: its rows
// have been drawn by then, and a search typed on goes on within it.
constexpr double searchSettled = 3.0;

// The few names most rows repeat (the application, its window) share one copy: over 50,000
// entries a copy a row was some ten megabytes. A history of many different names stops
// sharing past a bound, so that the table stays small beside the rows.
class SharedNames {
public:
    void share(std::optional<QString>& name)
    {
        if (!name)
            return;
        const auto found = m_names.constFind(*name);
        if (found != m_names.cend())
            *name = *found;
        else if (m_names.size() < kMostNames)
            m_names.insert(*name, *name);
    }

private:
    static constexpr qsizetype kMostNames = 4096;
    QHash<QString, QString> m_names;
};

// The records are moved into the list: copying tens of thousands of them was a good part
// of a whole answer's time.
void appendDictations(QList<HistoryItem>& items, QList<DictationRecord> records, SharedNames& names)
{
    for (DictationRecord& record : records)
        if (record.insertedText && !record.insertedText->isEmpty()) {
            names.share(record.appBundleID);
            names.share(record.appName);
            names.share(record.windowTitle);
            items.append(std::move(record));
        }
}

// Newest first; at equal times a dictation before a command, then the later written (the
// higher id) first: two reads of the same rows list them alike, whatever road each took.
void sortNewestFirst(QList<HistoryItem>& items)
{
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        order.emplace_back(createdAt(items[i]).toMSecsSinceEpoch(), i);
    std::sort(order.begin(), order.end(), [&items](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        const HistoryItemID x = itemID(items[a.second]);
        const HistoryItemID y = itemID(items[b.second]);
        if (x.kind != y.kind)
            return x.kind == HistoryItemID::Kind::dictation;
        return x.number > y.number;
    });
    // Put in place along the permutation's cycles: a second list of the entries would
    // double the answer's peak (tens of megabytes) for a moment.
    std::vector<bool> placed(order.size(), false);
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || size_t(order[start].second) == start)
            continue;
        HistoryItem held = std::move(items[qsizetype(start)]);
        size_t to = start;
        for (size_t from = size_t(order[to].second); from != start; from = size_t(order[to].second)) {
            items[qsizetype(to)] = std::move(items[qsizetype(from)]);
            placed[to] = true;
            to = from;
        }
        items[qsizetype(to)] = std::move(held);
        placed[to] = true;
    }
}

// One kind's rows as a read returned them, before the list leaves out the empty ones.
template <class Record>
struct KindRead {
    QList<Record> rows;
    bool failed = false;
};

template <class Record, class Read>
KindRead<Record> readKind(Read&& read)
{
    KindRead<Record> out;
    try {
        out.rows = read();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        out.failed = true; // a failed read leaves this kind out of the reload
    }
    return out;
}

QList<HistoryItem> merged(QList<DictationRecord> dictations, QList<CommandRecord> commands)
{
    QList<HistoryItem> items;
    items.reserve(dictations.size() + commands.size());
    SharedNames names;
    appendDictations(items, std::move(dictations), names);
    for (CommandRecord& record : commands)
        if (record.instruction && !record.instruction->isEmpty()) {
            names.share(record.appBundleID);
            names.share(record.appName);
            items.append(std::move(record));
        }
    sortNewestFirst(items);
    return items;
}

// Freeing tens of thousands of entries, or a listing of them, takes longer than a frame:
// whoever lets go of one last, it is freed away from the main thread. The thread keeps the
// normal priority: freeing takes the allocator's locks, and a thread of the lowest one
// that a busy thread preempts while it holds one kept the read and the main thread waiting
// on it for hundreds of milliseconds on one core.
// Once marked by giveBackWhenFreed(), the freeing thread hands the heap back after the free:
// a trim anywhere else may run before the rows are gone and find nothing to give.
template <class T>
struct FreeAway {
    std::shared_ptr<std::atomic<bool>> giveBack = std::make_shared<std::atomic<bool>>(false);

    void operator()(const T* done) const
    {
        std::thread([done, giveBack = giveBack] {
            delete done;
            if (giveBack->load())
                FreedHeap::giveBack();
        }).detach();
    }
};

template <class T>
std::shared_ptr<const T> freedAway(T value)
{
    return std::shared_ptr<const T>(new T(std::move(value)), FreeAway<T>{});
}

// The heap goes back once the value's last holder has let go of it and it is freed.
template <class T>
void giveBackWhenFreed(const std::shared_ptr<const T>& value)
{
    if (const FreeAway<T>* away = std::get_deleter<FreeAway<T>>(value))
        away->giveBack->store(true);
}

// Runs fn on the main thread once the work queued there has been done, the window's redraw
// included: a shown window's update request is a posted event of low priority, and this
// is one posted after it.
void afterQueuedWork(std::function<void()> fn)
{
    struct Call final : QEvent {
        explicit Call(std::function<void()> f)
            : QEvent(QEvent::User)
            , fn(std::move(f))
        {
        }
        std::function<void()> fn;
    };
    struct Receiver final : QObject {
        using QObject::QObject;
        bool event(QEvent* e) override
        {
            if (auto* call = dynamic_cast<Call*>(e)) {
                call->fn();
                return true;
            }
            return QObject::event(e);
        }
    };
    static QPointer<Receiver> receiver;
    if (!receiver && QCoreApplication::instance())
        receiver = new Receiver(QCoreApplication::instance());
    if (!receiver) {
        fn();
        return;
    }
    QCoreApplication::postEvent(receiver, new Call(std::move(fn)), Qt::LowEventPriority);
}

qint64 weekMinute(HistoryRange range, const QDateTime& now)
{
    return range == HistoryRange::week ? now.toSecsSinceEpoch() / 60 : 0;
}

} // namespace

struct HistoryModel::Prepared {
    HistoryItems items;
    Filters filters;
    std::shared_ptr<const HistoryListing> listing;
    QList<AppCount> appCounts;
    bool complete = true;
    QString search; // the search read
};

HistoryModel::HistoryModel(std::shared_ptr<DictationStore> store, bool synchronous)
    : m_store(std::move(store))
    , m_synchronous(synchronous)
{
    m_reader = [store = m_store](const QString& search, const std::function<void(QList<HistoryItem>)>& firstRows) {
        return read(*store, search, firstRows);
    };
}

HistoryModel::~HistoryModel()
{
    m_searchAway.cancel();
    if (m_read.isValid())
        m_read.cancel();
    if (m_detailRead.isValid())
        m_detailRead.cancel();
}

void HistoryModel::setSearch(const QString& text, bool fromField)
{
    if (text == m_search)
        return;
    // Spaces typed at either end search for the same text: the answer shown, or the read
    // under way, is already its answer.
    const bool sameQuery = !m_forgotten && unicode::trimmedHorizontal(text) == unicode::trimmedHorizontal(m_search);
    m_search = text;
    if (sameQuery) {
        if (unicode::trimmedHorizontal(m_shownSearch) == unicode::trimmedHorizontal(text))
            m_shownSearch = text;
        Q_EMIT searched();
        if (fromField)
            Q_EMIT changed();
        else
            announceEdited();
        return;
    }
    m_searchAway.cancel();
    if (!m_searchMarks)
        m_searchMarks = SearchMarks{ui::TextLayout::mark(), ui::ImageCache::mark()};
    // The field shows the text either way; a search set elsewhere is the page's change too.
    Q_EMIT searched();
    if (fromField)
        Q_EMIT changed();
    else
        announceEdited();
    reload();
}

void HistoryModel::announceEdited()
{
    Q_EMIT edited();
    Q_EMIT changed();
}

void HistoryModel::announceListed()
{
    Q_EMIT listed();
    Q_EMIT changed();
}

QList<HistoryItem> HistoryModel::firstPage(const QList<DictationRecord>& dictations, const QList<CommandRecord>& commands,
                                           int pageRows)
{
    // A kind whose page is full may have more rows at the time of its last one or older:
    // only the entries newer than that are surely the first of the whole answer.
    std::optional<qint64> edge;
    const auto bound = [&edge, pageRows](const auto& rows) {
        if (rows.size() >= pageRows && !rows.isEmpty())
            edge = std::max(edge.value_or(std::numeric_limits<qint64>::min()),
                            rows.last().createdAt.toMSecsSinceEpoch());
    };
    bound(dictations);
    bound(commands);
    QList<HistoryItem> items = merged(dictations, commands);
    if (edge) {
        const auto past = std::find_if(items.begin(), items.end(), [&edge](const HistoryItem& item) {
            return createdAt(item).toMSecsSinceEpoch() <= *edge;
        });
        items.erase(past, items.end());
    }
    return items;
}

QList<HistoryItem> HistoryModel::read(DictationStore& store, const QString& search,
                                      const std::function<void(QList<HistoryItem>)>& firstRows)
{
    const auto dictations = [&store, &search](int limit) {
        return readKind<DictationRecord>([&] { return store.recentListed(limit, search); });
    };
    const auto commands = [&store, &search](int limit) {
        return readKind<CommandRecord>([&] { return store.recentCommandsListed(limit, search); });
    };
    if (!firstRows)
        return merged(std::move(dictations(dictationLimit).rows), std::move(commands(commandLimit).rows));
    // The first page comes from a bounded read of each kind and is shown at once; the whole
    // answer follows. A kind whose page is not full has given all it has.
    KindRead<DictationRecord> d = dictations(firstPageRows);
    KindRead<CommandRecord> c = commands(firstPageRows);
    const bool dictationsDone = d.failed || d.rows.size() < firstPageRows;
    const bool commandsDone = c.failed || c.rows.size() < firstPageRows;
    if (dictationsDone && commandsDone)
        return merged(std::move(d.rows), std::move(c.rows));
    firstRows(firstPage(d.rows, c.rows, firstPageRows));
    this_task::checkCancellation();
    if (!dictationsDone)
        d = dictations(dictationLimit);
    this_task::checkCancellation();
    if (!commandsDone)
        c = commands(commandLimit);
    // Merging and listing a whole answer takes a core for a good part of a frame or more:
    // a read a newer one has replaced stops before it.
    this_task::checkCancellation();
    return merged(std::move(d.rows), std::move(c.rows));
}

std::optional<HistoryRecord> HistoryModel::readWhole(DictationStore& store, const HistoryItemID& id)
{
    try {
        if (id.kind == HistoryItemID::Kind::dictation) {
            if (std::optional<DictationRecord> record = store.record(id.number))
                return HistoryRecord(std::move(*record));
        } else if (std::optional<CommandRecord> record = store.command(id.number)) {
            return HistoryRecord(std::move(*record));
        }
    } catch (...) {
        // An unreadable entry shows no detail.
    }
    return std::nullopt;
}

HistoryModel::Prepared HistoryModel::prepare(QList<HistoryItem> items, const Filters& filters, bool complete)
{
    Prepared prepared;
    prepared.items = freedAway(std::move(items));
    prepared.filters = filters;
    // A read a newer one has replaced stops between the steps of a long answer's listing.
    this_task::checkCancellation();
    prepared.listing = freedAway(HistoryDays::listing(visibleOf(prepared.items, filters), filters.now));
    this_task::checkCancellation();
    prepared.appCounts = countApps(*prepared.items, filters);
    prepared.complete = complete;
    return prepared;
}

void HistoryModel::forget()
{
    // What the return's first frame shows while the rest is read, small enough to keep: the
    // first page of a whole answer listed for the filters of now, its counts, and the
    // selected entry. The rows shown since (a kept page) are not a whole answer: none stays.
    const QDateTime at = now();
    auto kept = std::make_shared<QList<HistoryItem>>();
    if (m_complete && m_listing && m_listing->first == listingKey(at)) {
        ListingKey key = listingKey(at);
        key.items = nullptr;
        const HistoryListing& listed = *m_listing->second;
        m_keptCounts = KeptCounts{m_shownSearch, key, {listed.visible.size() - listed.commands, listed.commands}};
        *kept = m_items->first(std::min(m_items->size(), qsizetype(firstPageRows)));
    } else {
        m_keptCounts.reset();
        m_detail.reset();
    }
    ++m_generation;
    ++m_detailGeneration;
    if (m_read.isValid())
        m_read.cancel();
    if (m_detailRead.isValid())
        m_detailRead.cancel();
    // Tens of megabytes over a long history: the heap they leave goes back once they are freed.
    giveBackWhenFreed(m_items);
    if (m_listing)
        giveBackWhenFreed(m_listing->second);
    m_items = std::move(kept);
    m_listing.reset();
    m_appCounts.reset();
    // No verdict on the empty list until the next read answers: the page shows no "empty" text.
    m_complete = false;
    m_forgotten = true;
}

std::optional<HistoryModel::Counts> HistoryModel::counts() const
{
    if (m_complete) {
        const std::shared_ptr<const HistoryListing> listed = listing();
        return Counts{listed->visible.size() - listed->commands, listed->commands};
    }
    if (!m_keptCounts || m_keptCounts->search != m_search)
        return std::nullopt;
    ListingKey key = listingKey(now());
    key.items = nullptr;
    if (!(m_keptCounts->key == key))
        return std::nullopt;
    return m_keptCounts->counts;
}

void HistoryModel::reload()
{
    // The counts forget() kept hold for the read of the return alone: any later one may
    // follow a change to the history.
    const bool returning = m_forgotten;
    if (!returning)
        m_keptCounts.reset();
    m_forgotten = false;
    const quint64 generation = ++m_generation;
    if (m_read.isValid())
        m_read.cancel();
    if (!m_store)
        return;
    // The listing is worked out with the read, for the filters of this moment: the main
    // thread then only shows it (a filter changed meanwhile lists again there).
    const Filters filters{m_app, m_range, now()};
    if (m_synchronous) {
        Prepared prepared = prepare(m_reader(m_search, {}), filters, true);
        prepared.search = m_search;
        publish(std::move(prepared), generation);
        return;
    }
    const std::weak_ptr<const void> life = m_life;
    const QPointer<HistoryModel> self(this);
    // Set once the main thread has taken a post in hand (passed it over, or shown it and
    // drawn the frame that shows it).
    struct Taken {
        std::mutex mutex;
        std::condition_variable changed;
        bool taken = false;
    };
    const auto post = [life, self, generation, filters, search = m_search](QList<HistoryItem> items, bool complete,
                                                                            std::shared_ptr<Taken> taken = {}) {
        Prepared prepared = prepare(std::move(items), filters, complete);
        prepared.search = search;
        MainThread::post([life, self, generation, taken, prepared = std::move(prepared)]() mutable {
            if (!life.expired() && self)
                self->publish(std::move(prepared), generation);
            if (!taken)
                return;
            // On one core the rest of the read would halve the speed of the frame that
            // shows the first page: it goes on once that frame is drawn.
            afterQueuedWork([taken] {
                const std::lock_guard lock(taken->mutex);
                taken->taken = true;
                taken->changed.notify_all();
            });
        });
    };
    // A first page that stayed for this search is the read's first page already: reading
    // and showing it again would only hold up the return's first frame.
    const bool pageKept = returning && m_keptCounts && m_keptCounts->search == m_search;
    m_read = Task<void>::run([reader = m_reader, search = m_search, post, pageKept] {
        try {
            // On one core the rest of the read would take turns with showing the first page:
            // it waits (a little at most) until the page is shown.
            const auto waitShown = [](const std::shared_ptr<Taken>& taken) {
                std::unique_lock lock(taken->mutex);
                taken->changed.wait_for(lock, std::chrono::milliseconds(100), [&taken] { return taken->taken; });
            };
            bool paged = false;
            const auto first = [&post, &waitShown, &paged](QList<HistoryItem> rows) {
                paged = true;
                auto taken = std::make_shared<Taken>();
                post(std::move(rows), false, taken);
                waitShown(taken);
            };
            if (pageKept) {
                auto taken = std::make_shared<Taken>();
                MainThread::post([taken] {
                    afterQueuedWork([taken] {
                        const std::lock_guard lock(taken->mutex);
                        taken->taken = true;
                        taken->changed.notify_all();
                    });
                });
                waitShown(taken);
            }
            QList<HistoryItem> whole = pageKept ? reader(search, {}) : reader(search, first);
            this_task::checkCancellation();
            // Listed behind a first page already shown, the whole answer yields as its read did.
            if (paged)
                onLoweredThread([&] { post(std::move(whole), true); });
            else
                post(std::move(whole), true);
        } catch (const Cancelled&) {
            // A newer read has started.
        }
    });
    // The selection's entry, unless it stayed, is read beside the first page, not once the
    // whole answer has come.
    if (returning)
        readSelected();
}

void HistoryModel::publish(Prepared prepared, quint64 generation)
{
    // A read that started before the newest one would put older rows back.
    if (generation != m_generation)
        return;
    // The first page never replaces the whole answer of the same read.
    if (!prepared.complete && m_publishedGeneration == generation)
        return;
    m_publishedGeneration = generation;
    m_complete = prepared.complete;
    if (m_complete)
        m_keptCounts.reset();
    // A read for the same text with other spaces at its ends answers the search of now.
    m_shownSearch = unicode::trimmedHorizontal(prepared.search) == unicode::trimmedHorizontal(m_search)
                        ? m_search
                        : std::move(prepared.search);
    // Each search replaces the answer before it: over a long history that is tens of
    // megabytes, which would otherwise stay with the process until the page is left.
    if (m_items && m_items->size() >= giveBackRows) {
        giveBackWhenFreed(m_items);
        if (m_listing)
            giveBackWhenFreed(m_listing->second);
    }
    m_items = std::move(prepared.items);
    // The listing holds while the filters and the day are those it was made for.
    const Filters& made = prepared.filters;
    ListingKey key{m_items.get(), made.app, made.range, made.now.date(), weekMinute(made.range, made.now)};
    m_listing.emplace(key, std::move(prepared.listing));
    key.app.reset();
    m_appCounts.emplace(key, std::move(prepared.appCounts));
    const std::optional<HistoryItemID> before = m_selection;
    keepSelectionVisible();
    // The entry shown may have changed in the store: it is read again, and shown until then.
    if (m_selection == before && m_complete)
        readSelected(true);
    if (m_complete && m_shownSearch == m_search)
        forgetEarlierSearchesLater();
    announceListed();
}

void HistoryModel::forgetEarlierSearchesLater()
{
    if (!m_searchMarks)
        return;
    const SearchMarks marks = *m_searchMarks;
    m_searchMarks.reset();
    const std::weak_ptr<const void> life = m_life;
    m_searchAway = Clock::current().after(searchSettled, [life, marks] {
        MainThread::post([life, marks] {
            if (life.expired())
                return;
            ui::TextLayout::forgetUnusedSince(marks.layouts);
            ui::ImageCache::forgetUnusedSince(marks.images);
            FreedHeap::giveBack();
        });
    });
}

void HistoryModel::setApp(const std::optional<QString>& app)
{
    m_app = app;
    keepSelectionVisible();
    announceEdited();
}

void HistoryModel::setRange(HistoryRange range)
{
    m_range = range;
    keepSelectionVisible();
    announceEdited();
}

void HistoryModel::setSelection(const std::optional<HistoryItemID>& id)
{
    m_selection = id;
    readSelected();
    announceEdited();
}

HistoryVisible HistoryModel::visibleOf(const HistoryItems& items, const Filters& filters)
{
    HistoryVisible out{items, {}};
    const QList<HistoryItem>& all = *items;
    const HistoryRanges::Window window(filters.range, filters.now);
    out.at.reserve(size_t(all.size()));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const HistoryItem& item = all[i];
        if (!window.contains(createdAt(item)))
            continue;
        if (filters.app) {
            const std::optional<QString>& name = appName(item);
            if (!name || *name != *filters.app)
                continue;
        }
        out.at.push_back(i);
    }
    return out;
}

HistoryVisible HistoryModel::visible() const
{
    return visibleOf(m_items, {m_app, m_range, now()});
}

HistoryModel::ListingKey HistoryModel::listingKey(const QDateTime& now) const
{
    return {m_items.get(), m_app, m_range, now.date(), weekMinute(m_range, now)};
}

std::shared_ptr<const HistoryListing> HistoryModel::listing() const
{
    const QDateTime at = now();
    const ListingKey key = listingKey(at);
    if (!m_listing || !(m_listing->first == key))
        m_listing.emplace(key, freedAway(HistoryDays::listing(visible(), at)));
    return m_listing->second;
}

std::optional<HistoryRecord> HistoryModel::selected() const
{
    if (!m_selection || !m_detail || itemID(*m_detail) != *m_selection)
        return std::nullopt;
    const HistoryVisible& shown = listing()->visible;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (itemID(shown[i]) == *m_selection)
            return m_detail;
    // A first page lacks the older rows: the detail stays until the whole answer says
    // whether its row is still listed.
    if (!m_complete)
        return m_detail;
    return std::nullopt;
}

QList<HistoryModel::AppCount> HistoryModel::countApps(const QList<HistoryItem>& items, const Filters& filters)
{
    const HistoryRanges::Window window(filters.range, filters.now);
    QHash<QString, int> counts;
    for (const HistoryItem& item : items) {
        const std::optional<QString>& name = appName(item);
        if (!name || name->isEmpty() || !window.contains(createdAt(item)))
            continue;
        ++counts[*name];
    }
    QList<AppCount> out;
    out.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.append({it.key(), it.value()});
    // QString's operator< compares UTF-16 code units: code-point order for the names apps have.
    std::sort(out.begin(), out.end(), [](const AppCount& a, const AppCount& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return out;
}

QList<HistoryModel::AppCount> HistoryModel::appCounts() const
{
    // Kept while the entries, the range and the day stay; the app filter does not narrow it.
    ListingKey key = listingKey(now());
    key.app.reset();
    if (m_appCounts && m_appCounts->first == key)
        return m_appCounts->second;
    QList<AppCount> out = countApps(*m_items, {std::nullopt, m_range, now()});
    m_appCounts.emplace(key, out);
    return out;
}

void HistoryModel::keepSelectionVisible()
{
    const std::shared_ptr<const HistoryListing> listed = listing();
    const HistoryListing& shown = *listed;
    if (m_selection) {
        for (qsizetype i = 0; i < shown.visible.size(); ++i)
            if (itemID(shown.visible[i]) == *m_selection)
                return;
        // Only the whole answer can say that the selected row is gone: a first page holds
        // the newest rows alone.
        if (!m_complete)
            return;
    }
    m_selection = shown.visible.isEmpty() ? std::nullopt : std::optional(itemID(shown.visible[0]));
    readSelected();
}

void HistoryModel::readSelected(bool again)
{
    const quint64 generation = ++m_detailGeneration;
    if (m_detailRead.isValid())
        m_detailRead.cancel();
    if (!m_selection || !m_store) {
        m_detail.reset();
        return;
    }
    const HistoryItemID id = *m_selection;
    const bool shown = m_detail && itemID(*m_detail) == id;
    if (shown && !again)
        return;
    if (!shown)
        m_detail.reset();
    if (m_synchronous) {
        m_detail = readWhole(*m_store, id);
        return;
    }
    const std::weak_ptr<const void> life = m_life;
    const QPointer<HistoryModel> self(this);
    m_detailRead = Task<void>::run([store = m_store, id, generation, life, self] {
        std::optional<HistoryRecord> whole = readWhole(*store, id);
        MainThread::post([whole = std::move(whole), generation, life, self]() mutable {
            // Only the read of the newest selection is shown.
            if (life.expired() || !self || generation != self->m_detailGeneration)
                return;
            self->m_detail = std::move(whole);
            self->announceListed();
        });
    });
}

} // namespace tovik
