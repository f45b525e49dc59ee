#pragma once

#include "app/history_page/history_item.h"
#include "app/history_page/history_listing.h"
#include "app/history_page/history_range.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/task.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tovik {

class DictationStore;

// The History page's state over the store: the search text the window's top bar edits,
// the entries the last read found for it, the app and date filters applied to them in
// memory, and the selected entry. While any entry is visible one of them is selected.
// Main thread only; changed() announces every change, after edited() for what the user set
// (the filters, the selection, a search set elsewhere than in the field), searched() for
// the search text (typed into the field or set elsewhere), or listed() for what a read
// brought (the entries, their listing and counts, the selection kept visible, the detail). The page is built again
// on edited(), the field alone on searched() and the page's list and detail alone on
// listed(): a keystroke and its answer touch those alone.
class HistoryModel final : public QObject {
    Q_OBJECT
public:
    using AppCount = std::pair<QString, int>;

    // Reads synchronously when `synchronous` (renders and QA tools: a picture taken right
    // after a change shows it). The first read starts with reload().
    explicit HistoryModel(std::shared_ptr<DictationStore> store, bool synchronous = false);
    ~HistoryModel() override;

    const QString& search() const { return m_search; }
    // Assigning it reads the history again. `fromField` when the search field itself was
    // typed in: announced as searched() alone, not edited().
    void setSearch(const QString& text, bool fromField = false);
    // Everything the last read returned, newest first; a long read shows its first page
    // until the whole answer comes.
    const QList<HistoryItem>& items() const { return *m_items; }
    // The search items() were read for: what their rows highlight until the newer read's
    // rows replace them.
    const QString& shownSearch() const { return m_shownSearch; }
    // Whether items() is the whole answer of its read.
    bool complete() const { return m_complete; }
    // The visible entries of the whole answer, by kind.
    struct Counts {
        qsizetype dictations = 0;
        qsizetype commands = 0;
        bool operator==(const Counts&) const = default;
    };
    // What the count line says: the whole answer's counts; after forget(), until the return's
    // whole answer, those it had before, for the same search, filters and day; else none.
    std::optional<Counts> counts() const;

    const std::optional<QString>& app() const { return m_app; }
    void setApp(const std::optional<QString>& app);
    HistoryRange range() const { return m_range; }
    void setRange(HistoryRange range);
    const std::optional<HistoryItemID>& selection() const { return m_selection; }
    void setSelection(const std::optional<HistoryItemID>& id);

    // The entries that pass the date and app filters, in list order.
    HistoryVisible visible() const;
    // The visible list in day groups; kept while the entries, filters and day stay the same.
    std::shared_ptr<const HistoryListing> listing() const;
    // The selected entry read whole (the list's entries hold only what the list shows), once
    // its read has ended; none while it is read, or when the selection is not visible.
    std::optional<HistoryRecord> selected() const;
    // The app menu's choices: entries in the date range per app name, most first, equal
    // counts by name in code-point order.
    QList<AppCount> appCounts() const;

    // Reads the history for the current search in the background. A newer read supersedes
    // an older one: the older is cancelled, and nothing it found is shown any more.
    void reload();
    // Selects the newest visible entry unless the selection is visible.
    void keepSelectionVisible();
    // Lets go of the entries read and all worked out from them (the page was left a while
    // ago): a read under way is cancelled, and the next reload() reads them again, the first
    // page before the rest. Of a whole answer shown, its first page (a screenful and more),
    // its counts and the selected entry stay for that return, as a first page (complete()
    // false); forgetting again (the history changed meanwhile) lets go of them too.
    void forget();
    // Whether the entries were let go of since the last reload().
    bool forgotten() const { return m_forgotten; }

    // The read behind reload(); tests put a slower one in its place.
    using Reader = std::function<QList<HistoryItem>(const QString& search,
                                                    const std::function<void(QList<HistoryItem>)>& firstRows)>;
    void setReader(Reader reader) { m_reader = std::move(reader); }

    // The read behind reload(), away from the main thread: up to 50,000 dictations with an
    // inserted text and 5,000 commands with an instruction, newest first, with only the
    // columns the list shows. Given firstRows, it first reads a bounded page of each kind
    // and hands firstRows the entries that surely begin the whole answer (see firstPage),
    // then reads the rest, stopping between reads once its task is cancelled.
    static QList<HistoryItem> read(DictationStore& store, const QString& search,
                                   const std::function<void(QList<HistoryItem>)>& firstRows = {});
    // The entries that begin the whole answer, from the newest `pageRows` rows of each kind
    // (fewer when a kind has no more): merged newest first, less those at or before the
    // time of the last row of a full page, where more of that kind may follow.
    static QList<HistoryItem> firstPage(const QList<DictationRecord>& dictations,
                                        const QList<CommandRecord>& commands, int pageRows);
    // An entry read whole from the store; none when it is gone or cannot be read.
    static std::optional<HistoryRecord> readWhole(DictationStore& store, const HistoryItemID& id);

    // The clock the filters and day labels read (tests set a fixed one).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    QDateTime now() const { return m_now(); }

Q_SIGNALS:
    void changed();
    void edited();
    void searched();
    void listed();

private:
    struct Filters {
        std::optional<QString> app;
        HistoryRange range = HistoryRange::all;
        QDateTime now;
    };
    // A read's entries with their listing and app counts for the filters it started under,
    // worked out away from the main thread.
    struct Prepared;
    static Prepared prepare(QList<HistoryItem> items, const Filters& filters, bool complete);
    static HistoryVisible visibleOf(const HistoryItems& items, const Filters& filters);
    static QList<AppCount> countApps(const QList<HistoryItem>& items, const Filters& filters);
    void publish(Prepared prepared, quint64 generation);
    void announceEdited();
    void announceListed();
    // Reads the selected entry whole; `again` reads it even when it is the one shown.
    void readSelected(bool again = false);

    std::shared_ptr<DictationStore> m_store;
    Reader m_reader;
    bool m_synchronous;
    QString m_search;
    QString m_shownSearch;
    HistoryItems m_items = std::make_shared<const QList<HistoryItem>>();
    std::optional<QString> m_app;
    HistoryRange m_range = HistoryRange::all;
    std::optional<HistoryItemID> m_selection;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
    quint64 m_generation = 0;
    quint64 m_publishedGeneration = 0;
    bool m_complete = true;
    bool m_forgotten = false;
    Task<void> m_read;
    std::optional<HistoryRecord> m_detail; // the selection read whole
    quint64 m_detailGeneration = 0;
    Task<void> m_detailRead;
    std::shared_ptr<const void> m_life = std::make_shared<int>(0);
    // What the drawing caches held when the search began to change: what earlier answers
    // laid out and no frame since has used goes once the newest answer has shown a while.
    struct SearchMarks {
        quint64 layouts = 0, images = 0;
    };
    std::optional<SearchMarks> m_searchMarks;
    Timer m_searchAway;
    void forgetEarlierSearchesLater();

    struct ListingKey {
        const void* items = nullptr;
        std::optional<QString> app;
        HistoryRange range = HistoryRange::all;
        QDate day;
        qint64 minute = 0; // the week's window moves with the clock
        bool operator==(const ListingKey&) const = default;
    };
    mutable std::optional<std::pair<ListingKey, std::shared_ptr<const HistoryListing>>> m_listing;
    mutable std::optional<std::pair<ListingKey, QList<AppCount>>> m_appCounts;
    ListingKey listingKey(const QDateTime& now) const;
    // The counts forget() kept, with the search and filters they were counted under.
    struct KeptCounts {
        QString search;
        ListingKey key; // without the entries
        Counts counts;
    };
    std::optional<KeptCounts> m_keptCounts;
};

} // namespace tovik
