#include "core/seals/badges.h"

#include "core/insights/calendar.h"
#include "core/insights/streak.h"
#include "core/insights/word_rules.h"
#include "core/seals/seal_row.h"
#include "core/store/dictation_record.h"
#include "core/text/unicode_text.h"

#include <QLocale>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;
using Kind = Badge::Kind;

// What one evaluation has found so far.
struct Findings {
    QHash<QString, QDateTime> earned;
    QHash<QString, std::pair<double, QString>> progress;

    void earn(const QString& id, const QDateTime& at)
    {
        const auto it = earned.constFind(id);
        if (it == earned.constEnd() || at < *it)
            earned.insert(id, at);
    }
    bool has(const QString& id) const { return earned.contains(id); }
};

template <typename Test>
void earnAtFirst(Findings& found, const QString& id, const QList<const SealRow*>& usable, Test test)
{
    for (const SealRow* row : usable)
        if (test(*row)) {
            found.earn(id, row->createdAt);
            return;
        }
}

// The rows of every record, counted or not.
QList<SealRow> rowsOfAll(const QList<DictationRecord>& records)
{
    SealRowMaker maker;
    QList<SealRow> rows;
    rows.reserve(records.size());
    for (const DictationRecord& record : records)
        rows.append(maker.heldRow(record));
    return rows;
}

QList<const SealRow*> refs(const QList<SealRow>& rows)
{
    QList<const SealRow*> list;
    list.reserve(rows.size());
    for (const SealRow& row : rows)
        list.append(&row);
    return list;
}

// The rows whose text arrived, oldest first; equal times keep their order.
QList<const SealRow*> oldestFirst(const QList<SealRow>& rows)
{
    QList<const SealRow*> usable;
    usable.reserve(rows.size());
    for (const SealRow& row : rows)
        if (row.arrived)
            usable.append(&row);
    std::vector<qint64> times;
    times.reserve(size_t(usable.size()));
    for (const SealRow* row : usable)
        times.push_back(row->createdAt.toMSecsSinceEpoch());
    if (std::is_sorted(times.cbegin(), times.cend()))
        return usable;
    std::vector<qsizetype> order(times.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return times[a] < times[b]; });
    QList<const SealRow*> sorted;
    sorted.reserve(usable.size());
    for (const qsizetype i : order)
        sorted.append(usable[i]);
    return sorted;
}

// Each record's day number and hour, in record order, and the distinct days in order:
// asked in one pass, as the calendar answers the records of one day from its last one.
struct RecordDays {
    std::vector<int> days;
    std::vector<int> hours;
    std::vector<int> distinct;

    RecordDays(const QList<const SealRow*>& records, const Calendar& calendar)
    {
        days.reserve(size_t(records.size()));
        hours.reserve(size_t(records.size()));
        for (const SealRow* record : records) {
            days.push_back(calendar.dayNumber(record->createdAt));
            hours.push_back(calendar.fields(record->createdAt).hour);
        }
        distinct = days;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    }
};

std::optional<QDateTime> streakReachedOn(int length, const RecordDays& recordDays,
                                         const QList<const SealRow*>& records, const Calendar& calendar)
{
    const std::vector<int>& days = recordDays.days;
    const std::vector<int>& sorted = recordDays.distinct;
    if (sorted.empty())
        return std::nullopt;

    int run = 1, since = 1;
    bool frozen = false;
    int freeze = 0; // the last bridged day, when frozen
    int previous = sorted.front();
    std::optional<int> reached;
    for (size_t i = 1; i < sorted.size() && !reached; ++i) {
        const int day = sorted[i];
        const int gap = day - previous;
        if (gap == 1) {
            ++run;
            ++since;
        } else if (gap == 2) {
            const int missed = previous + 1;
            run = frozen && missed - freeze < 7 ? since + 1 : run + 1;
            frozen = true;
            freeze = missed;
            since = 1;
        } else {
            run = 1;
            since = 1;
            frozen = false;
        }
        previous = day;
        if ((gap == 1 || gap == 2) && run >= length)
            reached = day;
    }
    if (!reached)
        return std::nullopt;
    for (qsizetype i = 0; i < records.size(); ++i)
        if (days[size_t(i)] == *reached)
            return records[i]->createdAt;
    return calendar.startOfDayNumber(*reached);
}

std::optional<QDateTime> streakReachedIn(int length, const QList<const SealRow*>& records, const Calendar& calendar)
{
    return streakReachedOn(length, RecordDays(records, calendar), records, calendar);
}

std::optional<QDateTime> threeAppsIn(const QList<const SealRow*>& records)
{
    QList<const SealRow*> candidates;
    for (const SealRow* record : records)
        if (!record->otherApp.isEmpty())
            candidates.append(record);
    qsizetype j = 0;
    QMap<QString, int> inWindow; // app name -> dictations in the window
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        ++inWindow[candidates[i]->otherApp];
        while (candidates[j]->createdAt.msecsTo(candidates[i]->createdAt) > 3'600'000) {
            if (--inWindow[candidates[j]->otherApp] == 0)
                inWindow.remove(candidates[j]->otherApp);
            ++j;
        }
        if (inWindow.size() > 2)
            return candidates[i]->createdAt;
    }
    return std::nullopt;
}

QString daysText(int days)
{
    return QString::number(days) + (days == 1 ? u" day"_s : u" days"_s);
}

} // namespace

const QList<Badge::Kind>& BadgeKinds::allCases()
{
    static const QList<Kind> all{Kind::firsts, Kind::streaks, Kind::craft, Kind::languages, Kind::hours, Kind::secret};
    return all;
}

QString BadgeKinds::rawValue(Badge::Kind kind)
{
    static const QStringList names{u"firsts"_s, u"streaks"_s, u"craft"_s, u"languages"_s, u"hours"_s, u"secret"_s};
    return names.value(qsizetype(kind));
}

namespace Badges {

const QList<Badge>& all()
{
    static const QList<Badge> catalogue{
        {u"first-words"_s, u"First Words"_s, u"Your first dictation."_s, u"Where it all started."_s, Kind::firsts},
        {u"thousand"_s, u"A Thousand Words"_s, u"Say 1,000 words to Tovik."_s, u"Worth a picture."_s, Kind::firsts},
        {u"no-hands"_s, u"Look, No Hands"_s, u"Dictate hands-free: tap the key twice."_s,
         u"You talked without holding a thing."_s, Kind::firsts},
        {u"streak-3"_s, u"Three Days Running"_s, u"Dictate three days in a row."_s, u"A habit, beginning."_s,
         Kind::streaks},
        {u"streak-7"_s, u"A Week of Words"_s, u"Dictate seven days in a row."_s, u"A whole week, out loud."_s,
         Kind::streaks},
        {u"streak-30"_s, u"The Long Season"_s, u"Dictate thirty days in a row."_s,
         u"Thirty days of talking, and the streak held."_s, Kind::streaks},
        {u"monologue"_s, u"The Monologue"_s, u"One dictation of five minutes or more."_s, u"The stage was yours."_s,
         Kind::craft},
        {u"hundredth"_s, u"The Hundredth"_s, u"Make 100 dictations."_s, u"C, as the Romans would write it."_s,
         Kind::craft},
        {u"everywhere"_s, u"Everywhere at Once"_s, u"Dictate in three apps within an hour."_s,
         u"One voice, many windows."_s, Kind::craft},
        {u"clean-take"_s, u"One Clean Take"_s, u"Talk for 30 seconds, 40 words or more, without an “um”."_s,
         u"Not a filler in sight."_s, Kind::craft},
        {u"both-tongues"_s, u"Both Tongues"_s, u"Switch between English and Spanish in one dictation."_s,
         u"Two languages, one breath."_s, Kind::languages},
        {u"night-owl"_s, u"Night Owl"_s, u"Dictate between midnight and 5 a.m."_s, u"The house asleep, you talking."_s,
         Kind::hours},
        {u"early-bird"_s, u"Early Bird"_s, u"Dictate between 5 and 7 a.m."_s, u"Up before the day."_s, Kind::hours},
        {u"carpe-diem"_s, u"Carpe Diem"_s, QString(), u"You said it. Seize the day."_s, Kind::secret},
        {u"open-sesame"_s, u"Open Sesame"_s, QString(), u"And the cave opened."_s, Kind::secret},
        {u"to-be"_s, u"To Be or Not to Be"_s, QString(), u"That was the question."_s, Kind::secret},
        {u"elementary"_s, u"Elementary"_s, QString(), u"Deduced, my dear Watson."_s, Kind::secret},
        {u"houston"_s, u"Houston"_s, QString(), u"Problem noted. Mission continues."_s, Kind::secret},
    };
    return catalogue;
}

const QHash<QString, QStringList>& phrases()
{
    static const QHash<QString, QStringList> table{
        {u"carpe-diem"_s, {u"carpe diem"_s}},
        {u"open-sesame"_s, {u"open sesame"_s, u"abrete sesamo"_s}},
        {u"to-be"_s, {u"to be or not to be"_s, u"ser o no ser"_s}},
        {u"elementary"_s, {u"elementary my dear watson"_s, u"elemental mi querido watson"_s, u"elemental querido watson"_s}},
        {u"houston"_s, {u"houston we have a problem"_s, u"houston tenemos un problema"_s}},
    };
    return table;
}

std::optional<Badge> badge(const QString& id)
{
    for (const Badge& seal : all())
        if (seal.id == id)
            return seal;
    return std::nullopt;
}

QStringList plainWords(const QString& text)
{
    // Plain ASCII folds to its lower case; the full folding is for the rest.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QStringList words;
        qsizetype start = -1;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool inWord = i < text.size() && text[i].isLetterOrNumber();
            if (inWord && start < 0)
                start = i;
            else if (!inWord && start >= 0) {
                words.append(text.mid(start, i - start).toLower());
                start = -1;
            }
        }
        return words;
    }
    const QString folded = unicode::lower(unicode::stripDiacritics(unicode::foldCase(text)));
    return unicode::splitWhere(folded, [](char32_t c) { return !unicode::isLetter(c) && !unicode::isNumber(c); });
}

bool says(const QStringList& phrase, const QStringList& words)
{
    if (phrase.isEmpty() || phrase.size() > words.size())
        return false;
    for (qsizetype at = 0; at + phrase.size() <= words.size(); ++at)
        if (std::equal(phrase.cbegin(), phrase.cend(), words.cbegin() + at))
            return true;
    return false;
}

std::optional<QDateTime> streakReached(int length, const QList<DictationRecord>& records, const Calendar& calendar)
{
    const QList<SealRow> rows = rowsOfAll(records);
    return streakReachedIn(length, refs(rows), calendar);
}

std::optional<QDateTime> threeAppsWithinAnHour(const QList<DictationRecord>& records)
{
    const QList<SealRow> rows = rowsOfAll(records);
    return threeAppsIn(refs(rows));
}

bool switchesLanguage(const DictationRecord& record)
{
    // Each code counts by its first two characters, lower case; no allocation for the
    // plain ASCII codes every record carries.
    bool any = false, english = false, spanish = false;
    const auto note = [&](QStringView code) {
        if (code.isEmpty())
            return;
        any = true;
        code = code.left(2);
        if (std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
            const bool e = code.size() == 2 && unicode::asciiLower(code[0].unicode()) == u'e';
            english = english || (e && unicode::asciiLower(code[1].unicode()) == u'n');
            spanish = spanish || (e && unicode::asciiLower(code[1].unicode()) == u's');
            return;
        }
        const QString lower = code.toString().toLower();
        english = english || lower == u"en"_s;
        spanish = spanish || lower == u"es"_s;
    };
    if (record.languages)
        for (const QStringView piece : QStringView(*record.languages).tokenize(u',', Qt::SkipEmptyParts))
            note(unicode::trimmed(piece, unicode::isHorizontalSpace));
    if (!any)
        for (const TranscriptWord& word : record.words())
            if (word.language)
                note(*word.language);
    return english && spanish;
}

QString clock(double seconds)
{
    const long long s = std::llround(seconds);
    if (s < 60)
        return QString::number(s) + u" s"_s;
    return QString::number(s / 60) + u" min "_s + QString::number(s % 60) + u" s"_s;
}

QList<BadgeState> evaluate(const QList<DictationRecord>& records, const QDateTime& now, const Calendar& calendar)
{
    return evaluateRows(SealRows::held(records), now, calendar);
}

QList<BadgeState> evaluateHeld(const QList<const DictationRecord*>& records, const QDateTime& now, const Calendar& calendar)
{
    return evaluateRows(SealRows::held(records), now, calendar);
}

QList<BadgeState> evaluateRows(const QList<SealRow>& rows, const QDateTime& now, const Calendar& calendar)
{
    const QList<const SealRow*> usable = oldestFirst(rows);
    Findings found;

    if (!usable.isEmpty())
        found.earn(u"first-words"_s, usable.first()->createdAt);

    qint64 total = 0;
    for (const SealRow* record : usable) {
        total += SealRowMaker::insertedWords(*record);
        if (total >= 1000) {
            found.earn(u"thousand"_s, record->createdAt);
            break;
        }
    }
    if (!found.has(u"thousand"_s))
        found.progress.insert(u"thousand"_s, {double(total) / 1000.0, QLocale::system().toString(total) + u" of 1,000 words"_s});

    earnAtFirst(found, u"no-hands"_s, usable, [](const SealRow& r) { return r.handsFree; });

    // Asked once: the three streak seals and the longest run all read the same days.
    const RecordDays days(usable, calendar);
    const int longest = InsightsEngine::streak(days.days, now, calendar).longest;
    for (const auto& [id, length] : {std::pair(u"streak-3"_s, 3), std::pair(u"streak-7"_s, 7), std::pair(u"streak-30"_s, 30)}) {
        if (longest < length) {
            found.progress.insert(id, {double(longest) / length, u"Longest so far: "_s + daysText(longest)});
            continue;
        }
        std::optional<QDateTime> at = streakReachedOn(length, days, usable, calendar);
        found.earn(id, at ? *at : usable.isEmpty() ? now : usable.last()->createdAt);
    }

    earnAtFirst(found, u"monologue"_s, usable, [](const SealRow& r) { return r.audioDuration >= 300; });
    if (!found.has(u"monologue"_s)) {
        double longestTake = 0;
        for (const SealRow* record : usable)
            longestTake = std::max(longestTake, record->audioDuration);
        if (longestTake >= 1)
            found.progress.insert(u"monologue"_s, {longestTake / 300, u"Longest so far: "_s + clock(longestTake)});
    }

    if (usable.size() < 100)
        found.progress.insert(u"hundredth"_s, {double(usable.size()) / 100, QString::number(usable.size()) + u" of 100"_s});
    else
        found.earn(u"hundredth"_s, usable[99]->createdAt);

    if (const std::optional<QDateTime> at = threeAppsIn(usable))
        found.earn(u"everywhere"_s, *at);
    // The texts of held rows are judged here, each only until its seal is found.
    SealRowMaker judge;
    earnAtFirst(found, u"clean-take"_s, usable, [&judge](const SealRow& r) { return judge.cleanTake(r); });
    earnAtFirst(found, u"both-tongues"_s, usable, [&judge](const SealRow& r) { return judge.bothTongues(r); });
    const auto earnAtFirstHour = [&](const QString& id, auto test) {
        const auto at = std::find_if(days.hours.cbegin(), days.hours.cend(), test);
        if (at != days.hours.cend())
            found.earn(id, usable[at - days.hours.cbegin()]->createdAt);
    };
    earnAtFirstHour(u"night-owl"_s, [](int hour) { return hour <= 4; });
    earnAtFirstHour(u"early-bird"_s, [](int hour) { return hour == 5 || hour == 6; });

    // Secret phrases: each row says which it holds, asked until every one is found.
    const QStringList& secretIds = SealRow::secretIds();
    const quint32 everySecret = (1u << secretIds.size()) - 1;
    quint32 said = 0;
    for (const SealRow* row : usable) {
        if (said == everySecret)
            break;
        const quint32 fresh = judge.secrets(*row) & ~said;
        for (qsizetype bit = 0; bit < secretIds.size(); ++bit)
            if (fresh & (1u << bit))
                found.earn(secretIds[bit], row->createdAt);
        said |= fresh;
    }

    QList<BadgeState> states;
    for (const Badge& seal : all()) {
        BadgeState state{seal, found.earned.value(seal.id), std::nullopt, std::nullopt};
        if (!found.has(seal.id))
            state.earnedAt.reset();
        if (!state.earned())
            if (const auto progress = found.progress.constFind(seal.id); progress != found.progress.constEnd()) {
                state.progress = std::clamp(progress->first, 0.0, 1.0);
                state.progressLabel = progress->second;
            }
        states.append(state);
    }
    return states;
}

QList<BadgeState> newlyEarned(const QList<BadgeState>& states, const QSet<QString>& seen)
{
    QList<BadgeState> result;
    for (const BadgeState& state : states)
        if (state.earned() && !seen.contains(state.id()))
            result.append(state);
    std::stable_sort(result.begin(), result.end(),
                     [](const BadgeState& a, const BadgeState& b) { return *a.earnedAt > *b.earnedAt; });
    return result;
}

} // namespace Badges

} // namespace tovik
