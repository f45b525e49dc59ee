#include "core/insights/time_and_place.h"

#include "core/insights/record_digest.h"
#include "core/insights/word_rules.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <map>

namespace tovik::InsightsEngine {
namespace {

using namespace Qt::StringLiterals;

struct DayPart {
    int from; // first hour
    int to; // last hour
    QString name;
};

const std::array<DayPart, 4>& dayParts()
{
    static const std::array<DayPart, 4> table{{{5, 11, u"mornings"_s},
                                               {12, 16, u"afternoons"_s},
                                               {17, 21, u"evenings"_s},
                                               {0, 23, u"late nights"_s}}};
    return table;
}

const QString& partOf(int hour)
{
    for (const DayPart& part : dayParts())
        if (hour >= part.from && hour <= part.to)
            return part.name;
    return dayParts().back().name;
}

// Tallies keep their first-seen order so equal totals resolve the same way every time.
template <typename Value>
struct Tally {
    QHash<QString, qsizetype> index;
    QList<std::pair<QString, Value>> entries;

    Value& operator[](const QString& key)
    {
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, entries.size());
            entries.append({key, Value{}});
        }
        return entries[*it].second;
    }
    std::optional<QString> largest() const
    {
        std::optional<std::pair<QString, Value>> best;
        for (const auto& entry : entries)
            if (!best || entry.second > best->second)
                best = entry;
        return best ? std::optional(best->first) : std::nullopt;
    }
};

} // namespace

const QList<std::pair<QString, QStringList>>& appKinds()
{
    // The product data sorts its samples by this table too. The Linux names of the same
    // kinds of app (class names, desktop ids) follow the macOS ones in each list.
    static const QList<std::pair<QString, QStringList>> table{
        {u"Messages"_s,
         {u"slack"_s, u"whatsapp"_s, u"messages"_s, u"telegram"_s, u"discord"_s, u"teams"_s, u"signal"_s,
          u"messenger"_s, u"element"_s}},
        {u"Email"_s,
         {u"mail"_s, u"gmail"_s, u"outlook"_s, u"superhuman"_s, u"spark"_s, u"inbox"_s, u"thunderbird"_s,
          u"evolution"_s, u"geary"_s}},
        {u"Docs & notes"_s,
         {u"notes"_s, u"notion"_s, u"pages"_s, u"word"_s, u"docs"_s, u"obsidian"_s, u"bear"_s, u"craft"_s,
          u"evernote"_s, u"libreoffice"_s, u"mousepad"_s, u"gedit"_s}},
        {u"AI & code"_s,
         {u"terminal"_s, u"code"_s, u"cursor"_s, u"xcode"_s, u"iterm"_s, u"warp"_s, u"chatgpt"_s, u"claude"_s,
          u"windsurf"_s, u"zed"_s, u"konsole"_s, u"xterm"_s, u"alacritty"_s, u"kitty"_s}},
    };
    return table;
}

namespace {

template <class Row>
QString categoryOf(const Row& record)
{
    const QString text = (record.appName.value_or(QString()) + u' ' + record.appBundleID.value_or(QString()) + u' '
                          + record.windowTitle.value_or(QString()))
                             .toLower();
    for (const auto& [label, needles] : appKinds())
        for (const QString& needle : needles)
            if (text.contains(needle))
                return label;
    return u"Other"_s;
}

} // namespace

QString category(const DictationRecord& record)
{
    return categoryOf(record);
}

QString category(const InsightsRow& row)
{
    return categoryOf(row);
}

QList<std::pair<QString, double>> appShares(const QList<DictationRecord>& records)
{
    const HistoryDigest digest(records);
    return appShares(everyOf(digest));
}

QList<std::pair<QString, double>> appShares(const Digests& records)
{
    Tally<qint64> tally;
    qint64 total = 0;
    // The rows of one read share their app's strings: the kind is worked out once per app.
    std::map<std::array<const void*, 3>, QString> kinds;
    const auto key = [](const std::optional<QString>& text) -> const void* { return text ? text->constData() : nullptr; };
    for (const RecordDigest* d : records) {
        const InsightsRow& row = *d->row;
        const std::array<const void*, 3> app{key(row.appName), key(row.appBundleID), key(row.windowTitle)};
        auto kind = kinds.find(app);
        if (kind == kinds.end())
            kind = kinds.emplace(app, category(row)).first;
        const int words = d->words;
        tally[kind->second] += words;
        total += words;
    }
    if (total < 1)
        return {};
    QList<std::pair<QString, double>> shares;
    for (const auto& [label, words] : tally.entries)
        shares.append({label, double(words) / double(total)});
    std::stable_sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return shares;
}

QList<std::optional<qint64>> activity(const QList<DictationRecord>& records, const QDateTime& now,
                                      const Calendar& calendar)
{
    const HistoryDigest digest(records, calendar);
    return activity(everyOf(digest), now, calendar);
}

QList<std::optional<qint64>> activity(const Digests& records, const QDateTime& now, const Calendar& calendar)
{
    const int today = calendar.dayNumber(now);
    const int weekday = calendar.fields(now).weekday;
    const int first = today - (weekday + 5) % 7 - 203;
    QList<std::optional<qint64>> cells(210);
    for (int i = 0; i < 210; ++i)
        if (first + i <= today)
            cells[i] = 0;
    for (const RecordDigest* d : records) {
        const int index = d->day - first;
        if (index >= 0 && index < 210 && cells[index])
            *cells[index] += d->words;
    }
    return cells;
}

std::optional<InsightsPeak> peak(const QList<DictationRecord>& records, const Calendar& calendar)
{
    const HistoryDigest digest(records, calendar);
    return peak(everyOf(digest));
}

std::optional<InsightsPeak> peak(const Digests& records)
{
    if (records.size() < 10)
        return std::nullopt;
    QList<QString> labels;
    labels.reserve(records.size());
    Tally<qint64> perLabel;
    for (const RecordDigest* d : records) {
        const Calendar::Fields& f = d->fields;
        const bool weekend = f.weekday == 1 || f.weekday == 7;
        labels.append((weekend ? u"Weekend "_s : u"Weekday "_s) + partOf(f.hour));
        perLabel[labels.last()] += d->words;
    }
    InsightsPeak result;
    result.when = *perLabel.largest();
    Tally<qint64> perApp;
    for (qsizetype i = 0; i < records.size(); ++i)
        if (const InsightsRow& record = *records[i]->row;
            labels[i] == result.when && record.appName && !record.appName->isEmpty())
            perApp[*record.appName] += records[i]->words;
    result.app = perApp.largest();
    return result;
}

} // namespace tovik::InsightsEngine
