#include "app/history_page/history_model.h"

#include "app/main_window/main_model.h"
#include "core/concurrency/main_thread.h"
#include "core/store/dictation_store.h"

#include <QPointer>
#include <algorithm>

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

HistoryModel::HistoryModel(std::shared_ptr<DictationStore> store, bool dryRun)
    : m_store(std::move(store))
    , m_dryRun(dryRun)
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
    if (m_dryRun) {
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
    m_items = std::move(items);
    Q_EMIT changed();
}

} // namespace tovik
