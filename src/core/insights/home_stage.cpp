#include "core/insights/home_stage.h"

#include <QTimeZone>
#include <algorithm>

namespace tovik::HomeStage {

using namespace Qt::StringLiterals;

namespace {

struct TipName {
    Tip tip;
    QString raw;
};

const QList<TipName>& tipNames()
{
    static const QList<TipName> names{
        {Tip::handsFree, u"handsFree"_s}, {Tip::dictionary, u"dictionary"_s}, {Tip::commandMode, u"commandMode"_s},
        {Tip::snippets, u"snippets"_s},   {Tip::invite, u"invite"_s},         {Tip::nextUpdate, u"nextUpdate"_s},
    };
    return names;
}

// The first index of `id` among the slots of `picks`.
std::optional<qsizetype> slotIndex(const QList<Pick>& picks, const QString& id)
{
    for (qsizetype i = 0; i < picks.size(); ++i)
        if (slot(picks[i]) == id)
            return i;
    return std::nullopt;
}

} // namespace

const QList<Tip>& allTips()
{
    static const QList<Tip> all = [] {
        QList<Tip> tips;
        for (const TipName& name : tipNames())
            tips.append(name.tip);
        return tips;
    }();
    return all;
}

QString rawValue(Tip tip)
{
    for (const TipName& name : tipNames())
        if (name.tip == tip)
            return name.raw;
    return {};
}

std::optional<Tip> tipFromRawValue(const QString& text)
{
    for (const TipName& name : tipNames())
        if (name.raw == text)
            return name.tip;
    return std::nullopt;
}

QString Fold::key() const
{
    switch (kind) {
    case Kind::profile:
        return u"profile"_s;
    case Kind::update:
        return u"update-"_s + QString::number(edition);
    case Kind::month: {
        const Calendar::Fields f = Calendar().fields(date);
        return QString::asprintf("month-%04d-%02d", f.year, f.month);
    }
    }
    return {};
}

const QList<qint64>& wordMilestones()
{
    static const QList<qint64> milestones{1000,   5000,   10000,  20000,  30000,  50000,  75000,
                                          100000, 150000, 200000, 300000, 500000, 750000, 1000000};
    return milestones;
}

QList<Tip> tips(const QSet<Tip>& applicable, const QSet<Tip>& tried, const QHash<Tip, QDateTime>& dismissed,
                const QDateTime& now, const Calendar& calendar)
{
    QList<Tip> untried;
    QList<Tip> triedOnes;
    QList<std::pair<QDateTime, Tip>> resting;
    for (const Tip tip : allTips()) {
        if (!applicable.contains(tip))
            continue;
        const auto when = dismissed.constFind(tip);
        if (when != dismissed.cend() && *when <= now && now < calendar.addDays(*when, tipRestDays))
            resting.append({*when, tip});
        else
            (tried.contains(tip) ? triedOnes : untried).append(tip);
    }
    std::stable_sort(resting.begin(), resting.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Tip> result = untried + triedOnes;
    for (const auto& [when, tip] : resting)
        result.append(tip);
    return result;
}

QDateTime laterUntil(const QDateTime& now, const Calendar& calendar)
{
    // 05:00 on the clock of the next day: counting five hours from midnight would land at
    // 04:00 or 06:00 on the mornings the clocks move.
    const Calendar::Fields next = calendar.fields(calendar.addDays(calendar.startOfDay(now), 1));
    return QDateTime(QDate(next.year, next.month, next.day), QTime(5, 0), QTimeZone(calendar.zoneId().toUtf8()));
}

std::optional<Pick> status(const Fold& fold, const FoldState& state, const QDateTime& now, const Calendar& calendar)
{
    if (!state.unlockedAt) {
        if (state.laters < maxLaters && (!state.laterUntil || now >= *state.laterUntil))
            return Pick::ready(fold);
        return std::nullopt;
    }
    const QDateTime until = calendar.addDays(*state.unlockedAt, openDays);
    if (!state.foldedAway && *state.unlockedAt <= now && now < until)
        return Pick::open(fold);
    return std::nullopt;
}

QList<Pick> queue(bool profileReady, const FoldState& profile, const std::optional<Fold>& update,
                  const FoldState& updateState, bool progressHidden, bool newsWaiting, const QList<Tip>& tips,
                  const QDateTime& now, const Calendar& calendar)
{
    QList<Pick> result;
    if (!profileReady) {
        if (!progressHidden)
            result.append(Pick::progress());
    } else {
        if (const std::optional<Pick> card = status(Fold::profile(), profile, now, calendar))
            result.append(*card);
        if (profile.unlockedAt && update)
            if (const std::optional<Pick> card = status(*update, updateState, now, calendar))
                result.append(*card);
    }
    if (newsWaiting)
        result.append(Pick::news());
    const auto open = std::find_if(result.begin(), result.end(), [](const Pick& p) { return p.kind == Pick::Kind::open; });
    if (open != result.end())
        std::rotate(result.begin(), open, open + 1);
    for (const Tip tip : tips)
        result.append(Pick::tipCard(tip));
    return result;
}

Pick pick(bool profileReady, const FoldState& profile, const std::optional<Fold>& month, const FoldState& monthState,
          bool newsWaiting, const QDateTime& now, const Calendar& calendar)
{
    if (!profileReady)
        return Pick::progress();
    if (const std::optional<Pick> card = status(Fold::profile(), profile, now, calendar))
        return *card;
    if (month)
        if (const std::optional<Pick> card = status(*month, monthState, now, calendar))
            return *card;
    return newsWaiting ? Pick::news() : Pick::numbers();
}

std::optional<qint64> milestone(qint64 words, qint64 dismissedUpTo)
{
    std::optional<qint64> reached;
    for (const qint64 m : wordMilestones())
        if (m <= words)
            reached = m;
    if (reached && dismissedUpTo < *reached)
        return reached;
    return std::nullopt;
}

QList<Pick> deck(const QList<Pick>& queue, std::optional<qint64> trick, std::optional<qint64> milestone)
{
    using Kind = Pick::Kind;
    QList<Pick> result;
    for (const Pick& p : queue)
        if (p.kind == Kind::ready || p.kind == Kind::open || p.kind == Kind::progress)
            result.append(p);
    if (trick)
        result.append(Pick::trick(*trick));
    if (milestone)
        result.append(Pick::milestone(*milestone));
    const auto tip = std::find_if(queue.cbegin(), queue.cend(), [](const Pick& p) { return p.kind == Kind::tip; });
    if (tip != queue.cend())
        result.append(*tip);
    if (std::any_of(queue.cbegin(), queue.cend(), [](const Pick& p) { return p.kind == Kind::news; }))
        result.append(Pick::news());
    return result;
}

QString slot(const Pick& pick)
{
    switch (pick.kind) {
    case Pick::Kind::ready:
    case Pick::Kind::open:
        return u"fold-"_s + pick.fold.key();
    case Pick::Kind::tip:
        return u"tip"_s;
    case Pick::Kind::trick:
        return u"trick"_s;
    case Pick::Kind::milestone:
        return u"milestone"_s;
    case Pick::Kind::progress:
        return u"progress"_s;
    case Pick::Kind::news:
        return u"news"_s;
    case Pick::Kind::numbers:
        return u"numbers"_s;
    }
    return {};
}

std::optional<QString> launchSlot(const QList<Pick>& deck, const std::optional<QString>& last)
{
    if (deck.isEmpty())
        return std::nullopt;
    const auto ready = std::find_if(deck.cbegin(), deck.cend(), [](const Pick& p) { return p.kind == Pick::Kind::ready; });
    if (ready != deck.cend())
        return slot(*ready);
    if (last)
        if (const std::optional<qsizetype> i = slotIndex(deck, *last))
            return slot(deck[(*i + 1) % deck.size()]);
    return slot(deck.first());
}

std::optional<QString> slotAfterX(const QList<Pick>& old, const QString& current, const QList<Pick>& now)
{
    if (now.isEmpty())
        return std::nullopt;
    if (const std::optional<qsizetype> k = slotIndex(now, current))
        return slot(now[(*k + 1) % now.size()]);
    const qsizetype k = slotIndex(old, current).value_or(0);
    return slot(now[k % now.size()]);
}

} // namespace tovik::HomeStage
