#include "core/seals/cabinet_facts.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "core/insights/calendar.h"
#include "core/store/dictation_store.h"

namespace tovik {

namespace {

// The book receipt of the dictation whose tokens pass `book`.
CabinetFacts::Receipt bookReceipt(const Milestone& book, const DictationRecord& r, const QStringList& tokens,
                                  qint64 total)
{
    const qint64 i = std::clamp<qint64>(book.words - total - 1, 0, std::max<qint64>(0, tokens.size() - 1));
    const QString word = tokens.isEmpty() ? QString() : tokens[i];
    std::optional<QString> sentence;
    if (word.size() <= 3)
        sentence = CabinetFacts::sentence(int(i), r.insertedText.value_or(QString()));
    const QString label = QStringLiteral("Word ") + QLocale().toString(book.words);
    const QString text = sentence ? label + QStringLiteral(" landed in “") + *sentence + QStringLiteral("”")
                                  : label + QStringLiteral(" was “") + word + QStringLiteral("”.");
    return {label, text, false, r.appName, r.createdAt};
}

} // namespace

CabinetFacts CabinetFacts::compute(const QList<DictationRecord>& records, const QList<BadgeState>& states,
                                   const QDateTime& now, const Calendar& calendar)
{
    QList<const DictationRecord*> done;
    done.reserve(records.size());
    for (const DictationRecord& r : records)
        if (r.insertedText && !r.insertedText->isEmpty())
            done.append(&r);
    std::stable_sort(done.begin(), done.end(),
                     [](const DictationRecord* a, const DictationRecord* b) { return a->createdAt < b->createdAt; });
    CabinetFacts facts;
    if (done.isEmpty())
        return facts;
    facts.firstDay = calendar.startOfDay(done.first()->createdAt);

    const QList<Milestone>& shelf = Milestones::shelf();
    qsizetype book = 0;
    qint64 total = 0;
    const QDateTime since = [&] {
        const QDateTime back = calendar.addDays(now, -7);
        return back.isValid() ? back : now;
    }();
    qint64 recent = 0;
    for (const DictationRecord* r : done) {
        const QStringList said = tokens(r->insertedText);
        const qint64 n = said.size();
        while (book < shelf.size() && shelf[book].words <= total + n) {
            facts.books.append({shelf[book], r->createdAt, bookReceipt(shelf[book], *r, said, total)});
            ++book;
        }
        total += n;
        if (r->createdAt > since)
            recent += n;
        const QDateTime day = calendar.startOfDay(r->createdAt);
        if (!facts.curve.isEmpty() && facts.curve.last().day == day)
            facts.curve.last().words = total;
        else
            facts.curve.append({day, total});
    }
    facts.words = total;
    if (recent >= 1)
        facts.pacePerDay = double(recent) / 7.0;

    // The later of two dictations at one instant wins, as the sorted order has it.
    QHash<qint64, const DictationRecord*> byTime;
    byTime.reserve(done.size());
    for (const DictationRecord* r : done)
        byTime.insert(r->createdAt.toMSecsSinceEpoch(), r);
    for (const BadgeState& state : states) {
        if (!state.earnedAt)
            continue;
        const DictationRecord* record = byTime.value(state.earnedAt->toMSecsSinceEpoch(), nullptr);
        if (std::optional<Receipt> receipt = CabinetFacts::receipt(state.badge, record, *state.earnedAt, done, calendar))
            facts.receipts.insert(state.id(), *receipt);
        if (std::optional<NoteFact> fact = noteFact(state.badge, record, *state.earnedAt, done, now, calendar))
            facts.noteFacts.insert(state.id(), *fact);
    }
    return facts;
}

QList<DictationRecord> CabinetFacts::read(DictationStore& store, int limit)
{
    QList<DictationRecord> records;
    store.eachForSeals(limit, [&records](const DictationRecord& read) {
        DictationRecord kept(read.createdAt, read.audioDuration, read.speechDetected);
        kept.appName = read.appName;
        kept.insertedText = read.insertedText;
        records.append(std::move(kept));
    });
    return records;
}

std::optional<QDateTime> CabinetFacts::eta(qint64 target, const QDateTime& now, const Calendar& calendar) const
{
    if (!pacePerDay || *pacePerDay <= 0 || words >= target)
        return std::nullopt;
    const double days = std::ceil(double(target - words) / *pacePerDay);
    const QDateTime at = calendar.addDays(now, int(std::min(days, 1e6)));
    return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
}

qint64 CabinetFacts::wordsBy(const QDateTime& date, const Calendar& calendar) const
{
    const QDateTime start = calendar.startOfDay(date);
    for (auto it = curve.crbegin(); it != curve.crend(); ++it)
        if (it->day <= start)
            return it->words;
    return 0;
}

} // namespace tovik
