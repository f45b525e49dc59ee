#include "app/history_page/history_model.h"

#include "core/concurrency/main_thread.h"
#include "core/store/dictation_store.h"

#include <QHash>
#include <QPointer>
#include <algorithm>
#include <thread>

namespace tovik {

namespace {

constexpr int dictationLimit = 50000;
constexpr int commandLimit = 5000;

void appendDictations(QList<HistoryItem>& items, const QList<DictationRecord>& records)
{
    for (const DictationRecord& record : records)
        if (record.insertedText && !record.insertedText->isEmpty())
            items.append(record);
}

// Newest first; at equal times a dictation before a command, each kind in store order.
void sortNewestFirst(QList<HistoryItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const HistoryItem& a, const HistoryItem& b) { return createdAt(a) > createdAt(b); });
}

// Freeing tens of thousands of entries, or a listing of them, takes longer than a frame:
// whoever lets go of one last, it is freed away from the main thread.
template <class T>
std::shared_ptr<const T> freedAway(T value)
{
    return std::shared_ptr<const T>(new T(std::move(value)), [](const T* done) {
        std::thread([done] { delete done; }).detach();
    });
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
};

HistoryModel::HistoryModel(std::shared_ptr<DictationStore> store, bool synchronous)
    : m_store(std::move(store))
    , m_synchronous(synchronous)
{
}

HistoryModel::~HistoryModel()
{
    if (m_read.isValid())
        m_read.cancel();
    if (m_detailRead.isValid())
        m_detailRead.cancel();
}

void HistoryModel::setSearch(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT changed();
    reload();
}

QList<HistoryItem> HistoryModel::read(DictationStore& store, const QString& search,
                                      const std::function<void(QList<HistoryItem>)>& soFar)
{
    QList<HistoryItem> items;
    try {
        // The first rows found answer at once; the rest come with the whole read.
        bool answered = false;
        const auto partial = [&soFar, &answered](const QList<DictationRecord>& records) {
            if (!soFar || answered || records.isEmpty())
                return;
            answered = true;
            QList<HistoryItem> found;
            appendDictations(found, records);
            soFar(std::move(found));
        };
        appendDictations(items, store.recentListed(dictationLimit, search, partial));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // A failed read leaves the dictations out of this reload.
    }
    try {
        for (const CommandRecord& record : store.recentCommandsListed(commandLimit, search))
            if (record.instruction && !record.instruction->isEmpty())
                items.append(record);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
    }
    sortNewestFirst(items);
    return items;
}

std::optional<HistoryItem> HistoryModel::readWhole(DictationStore& store, const HistoryItemID& id)
{
    try {
        if (id.kind == HistoryItemID::Kind::dictation) {
            if (std::optional<DictationRecord> record = store.record(id.number))
                return HistoryItem(std::move(*record));
        } else if (std::optional<CommandRecord> record = store.command(id.number)) {
            return HistoryItem(std::move(*record));
        }
    } catch (...) {
        // An unreadable entry shows no detail.
    }
    return std::nullopt;
}

HistoryModel::Prepared HistoryModel::prepare(QList<HistoryItem> items, const Filters& filters)
{
    Prepared prepared;
    prepared.items = freedAway(std::move(items));
    prepared.filters = filters;
    prepared.listing = freedAway(HistoryDays::listing(visibleOf(prepared.items, filters), filters.now));
    prepared.appCounts = countApps(*prepared.items, filters);
    return prepared;
}

void HistoryModel::reload()
{
    const quint64 generation = ++m_generation;
    if (m_read.isValid())
        m_read.cancel();
    if (!m_store)
        return;
    // The listing is worked out with the read, for the filters of this moment: the main
    // thread then only shows it (a filter changed meanwhile lists again there).
    const Filters filters{m_app, m_range, now()};
    if (m_synchronous) {
        publish(prepare(read(*m_store, m_search), filters), generation);
        return;
    }
    const std::weak_ptr<const void> life = m_life;
    const QPointer<HistoryModel> self(this);
    const auto post = [life, self, generation, filters](QList<HistoryItem> items) {
        Prepared prepared = prepare(std::move(items), filters);
        MainThread::post([life, self, generation, prepared = std::move(prepared)]() mutable {
            if (!life.expired() && self)
                self->publish(std::move(prepared), generation);
        });
    };
    m_read = Task<void>::run([store = m_store, search = m_search, post] {
        try {
            post(read(*store, search, post));
        } catch (const Cancelled&) {
            // A newer read has started.
        }
    });
}

void HistoryModel::publish(Prepared prepared, quint64 generation)
{
    // A read that started before the newest one would put older rows back.
    if (generation != m_generation)
        return;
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
    if (m_selection == before)
        readSelected(true);
    Q_EMIT changed();
}

void HistoryModel::setApp(const std::optional<QString>& app)
{
    m_app = app;
    keepSelectionVisible();
    Q_EMIT changed();
}

void HistoryModel::setRange(HistoryRange range)
{
    m_range = range;
    keepSelectionVisible();
    Q_EMIT changed();
}

void HistoryModel::setSelection(const std::optional<HistoryItemID>& id)
{
    m_selection = id;
    readSelected();
    Q_EMIT changed();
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

std::optional<HistoryItem> HistoryModel::selected() const
{
    if (!m_selection || !m_detail || itemID(*m_detail) != *m_selection)
        return std::nullopt;
    const HistoryVisible& shown = listing()->visible;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (itemID(shown[i]) == *m_selection)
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
        std::optional<HistoryItem> whole = readWhole(*store, id);
        MainThread::post([whole = std::move(whole), generation, life, self]() mutable {
            // Only the read of the newest selection is shown.
            if (life.expired() || !self || generation != self->m_detailGeneration)
                return;
            self->m_detail = std::move(whole);
            Q_EMIT self->changed();
        });
    });
}

} // namespace tovik
