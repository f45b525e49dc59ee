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

} // namespace

HistoryModel::HistoryModel(std::shared_ptr<DictationStore> store, bool synchronous)
    : m_store(std::move(store))
    , m_synchronous(synchronous)
{
}

HistoryModel::~HistoryModel()
{
    if (m_read.isValid())
        m_read.cancel();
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
        appendDictations(items, store.recent(dictationLimit, search, partial));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // A failed read leaves the dictations out of this reload.
    }
    try {
        for (const CommandRecord& record : store.recentCommands(commandLimit, search))
            if (record.instruction && !record.instruction->isEmpty())
                items.append(record);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
    }
    sortNewestFirst(items);
    return items;
}

void HistoryModel::reload()
{
    const quint64 generation = ++m_generation;
    if (m_read.isValid())
        m_read.cancel();
    if (!m_store)
        return;
    if (m_synchronous) {
        publish(read(*m_store, m_search), generation);
        return;
    }
    const std::weak_ptr<const void> life = m_life;
    const QPointer<HistoryModel> self(this);
    const auto post = [life, self, generation](QList<HistoryItem> items) {
        MainThread::post([life, self, generation, items = std::move(items)]() mutable {
            if (!life.expired() && self)
                self->publish(std::move(items), generation);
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

void HistoryModel::publish(QList<HistoryItem> items, quint64 generation)
{
    // A read that started before the newest one would put older rows back.
    if (generation != m_generation)
        return;
    // Freeing tens of thousands of records takes longer than a frame: whoever lets go of a
    // list last, it is freed away from the main thread.
    m_items = HistoryItems(new QList<HistoryItem>(std::move(items)), [](const QList<HistoryItem>* list) {
        std::thread([list] { delete list; }).detach();
    });
    keepSelectionVisible();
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
    Q_EMIT changed();
}

HistoryVisible HistoryModel::visible() const
{
    HistoryVisible out{m_items, {}};
    const QList<HistoryItem>& all = *m_items;
    const HistoryRanges::Window window(m_range, now());
    out.at.reserve(size_t(all.size()));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const HistoryItem& item = all[i];
        if (!window.contains(createdAt(item)))
            continue;
        if (m_app) {
            const std::optional<QString>& name = appName(item);
            if (!name || *name != *m_app)
                continue;
        }
        out.at.push_back(i);
    }
    return out;
}

HistoryModel::ListingKey HistoryModel::listingKey(const QDateTime& now) const
{
    return {m_items.get(), m_app, m_range, now.date(),
            m_range == HistoryRange::week ? now.toSecsSinceEpoch() / 60 : 0};
}

std::shared_ptr<const HistoryListing> HistoryModel::listing() const
{
    const QDateTime at = now();
    const ListingKey key = listingKey(at);
    if (!m_listing || !(m_listing->first == key))
        m_listing.emplace(key, std::make_shared<const HistoryListing>(HistoryDays::listing(visible(), at)));
    return m_listing->second;
}

std::optional<HistoryItem> HistoryModel::selected() const
{
    if (!m_selection)
        return std::nullopt;
    const HistoryVisible& shown = listing()->visible;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (itemID(shown[i]) == *m_selection)
            return shown[i];
    return std::nullopt;
}

QList<HistoryModel::AppCount> HistoryModel::appCounts() const
{
    // Kept while the entries, the range and the day stay; the app filter does not narrow it.
    ListingKey key = listingKey(now());
    key.app.reset();
    if (m_appCounts && m_appCounts->first == key)
        return m_appCounts->second;
    const HistoryRanges::Window window(m_range, now());
    QHash<QString, int> counts;
    for (const HistoryItem& item : *m_items) {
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
}

} // namespace tovik
