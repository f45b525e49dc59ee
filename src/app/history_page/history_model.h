#pragma once

#include "app/history_page/history_item.h"
#include "core/concurrency/task.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace tovik {

class DictationStore;

// The history page's state over the store: the search text the window's top bar edits and
// the entries the last read found for it. The filters, the selection and the first read
// come with the page. Main thread only; changed() announces every change.
class HistoryModel final : public QObject {
    Q_OBJECT
public:
    // In a dry run a read runs at once on the main thread, so a render shows its rows.
    explicit HistoryModel(std::shared_ptr<DictationStore> store, bool dryRun = false);
    ~HistoryModel() override;

    const QString& search() const { return m_search; }
    // Assigning it reads the history again.
    void setSearch(const QString& text);
    // Everything the last read returned, newest first; a long read shows its rows so far.
    const QList<HistoryItem>& items() const { return m_items; }

    // Reads the history for the current search in the background. A newer read supersedes
    // an older one: the older is cancelled, and nothing it found is shown any more.
    void reload();

    // The read behind reload(), away from the main thread: up to 50,000 dictations with an
    // inserted text and 5,000 commands with an instruction, newest first. A search too short
    // for the index hands its first dictations to soFar as soon as it has some.
    static QList<HistoryItem> read(DictationStore& store, const QString& search,
                                   const std::function<void(QList<HistoryItem>)>& soFar = {});

Q_SIGNALS:
    void changed();

private:
    void publish(QList<HistoryItem> items, quint64 generation);

    std::shared_ptr<DictationStore> m_store;
    bool m_dryRun = false;
    QString m_search;
    QList<HistoryItem> m_items;
    quint64 m_generation = 0;
    Task<void> m_read;
    std::shared_ptr<const void> m_life = std::make_shared<int>(0);
};

} // namespace tovik
