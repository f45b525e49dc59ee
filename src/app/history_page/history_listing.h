#pragma once

#include "app/history_page/history_item.h"
#include "app/history_page/history_range.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <memory>
#include <vector>

namespace tovik {

using HistoryItems = std::shared_ptr<const QList<HistoryItem>>;

// The entries a filter lets through, as positions in one read's list (which they keep
// alive): a filtered list of 50,000 entries costs no record copies.
struct HistoryVisible {
    HistoryItems all = std::make_shared<const QList<HistoryItem>>();
    std::vector<qsizetype> at;

    qsizetype size() const { return qsizetype(at.size()); }
    bool isEmpty() const { return at.empty(); }
    const HistoryItem& operator[](qsizetype i) const { return (*all)[at[size_t(i)]]; }
};

// The visible list laid out for the page: day labels, each followed by its entries, and
// one identity per row.
struct HistoryListing {
    struct Row {
        bool header = false;
        bool first = false; // the first label: no gap above it
        QString label;       // of a header
        qsizetype item = -1; // of an entry: its position in the visible list
    };
    HistoryVisible visible;
    qsizetype commands = 0; // of the visible entries
    std::vector<Row> rows;
    std::vector<QString> ids;
    // Where each row starts down the list, then its end (see HistoryDays::rowHeights).
    std::shared_ptr<const std::vector<double>> tops;
};

// The heights of the list's rows: a day's label (the first without the gap above it) and an entry.
struct HistoryRowHeights {
    double label = 23;
    double groupGap = 24;
    double entry = 105;
};

namespace HistoryDays {

// The label of the day group of an entry made at `date`: "Today", "Yesterday", the
// weekday within the past week, else weekday, month and day (and the year for entries
// more than a year old, whose labels would otherwise come back every year).
QString label(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());

// Runs of consecutive entries with one label, in list order.
HistoryListing listing(HistoryVisible visible, const QDateTime& now, const QLocale& locale = QLocale(),
                       const HistoryRowHeights& heights = {});

// The entry row Home, End, Page Up or Page Down goes to from the entry row `from`, over the
// whole listing (not only the rows built so far), `page` entries a page; -1 for another
// key or where the focus stays.
int keyTarget(const HistoryListing& listing, int from, int key, int page);

} // namespace HistoryDays

} // namespace tovik
