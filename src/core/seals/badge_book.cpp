#include "core/seals/badge_book.h"

#include "core/settings/defaults_store.h"
#include "core/text/reference_date.h"

#include <QJsonArray>
#include <algorithm>
#include <mutex>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

// The book's own keys in the user defaults.
const QString earnedKey = u"sealsEarned"_s;
const QString seenKey = u"sealsSeen"_s;
const QString knownSinceKey = u"sealsKnownSince"_s;

QMap<QString, QDateTime> loadDates(const DefaultsStore& defaults, const QString& key)
{
    QMap<QString, QDateTime> dates;
    const std::optional<QJsonObject> stored = defaults.dictionary(key);
    if (!stored)
        return dates;
    for (auto it = stored->constBegin(); it != stored->constEnd(); ++it)
        if (const std::optional<QDateTime> date = referenceDateFromJson(it.value()))
            dates.insert(it.key(), *date);
    return dates;
}

void mergeDates(const DefaultsStore& defaults, const QString& key, const QMap<QString, QDateTime>& dates)
{
    QJsonObject stored = defaults.dictionary(key).value_or(QJsonObject());
    for (auto it = dates.cbegin(); it != dates.cend(); ++it) {
        const std::optional<QDateTime> old = referenceDateFromJson(stored.value(it.key()));
        if (!old || it.value() < *old)
            stored.insert(it.key(), secondsSinceReferenceDate(it.value()));
    }
    defaults.setDictionary(key, stored);
}

} // namespace

BadgeBook BadgeBook::load(const DefaultsStore& defaults)
{
    BadgeBook book;
    book.earned = loadDates(defaults, earnedKey);
    book.knownSince = loadDates(defaults, knownSinceKey);
    const QStringList seen = defaults.stringArray(seenKey).value_or(QStringList());
    book.seen = QSet<QString>(seen.cbegin(), seen.cend());
    return book;
}

void BadgeBook::save(const DefaultsStore& defaults) const
{
    // Each key is read, merged and written back; saves in this process take turns so that
    // none writes over a merge it did not see.
    static std::mutex turns;
    const std::lock_guard lock(turns);
    mergeDates(defaults, earnedKey, earned);
    QStringList stored = defaults.stringArray(seenKey).value_or(QStringList());
    QSet<QString> all(stored.cbegin(), stored.cend());
    all.unite(seen);
    QStringList sorted(all.cbegin(), all.cend());
    std::sort(sorted.begin(), sorted.end());
    defaults.setStringArray(seenKey, sorted);
    mergeDates(defaults, knownSinceKey, knownSince);
}

QList<BadgeState> BadgeBook::record(const std::optional<QList<BadgeState>>& states, const QDateTime& now)
{
    for (const Badge& seal : Badges::all())
        if (!knownSince.contains(seal.id))
            knownSince.insert(seal.id, now);

    const QList<BadgeState> given = states.value_or(QList<BadgeState>());
    for (const BadgeState& state : given) {
        if (!state.earnedAt)
            continue;
        const auto known = earned.constFind(state.id());
        if (known == earned.constEnd() || *state.earnedAt < *known)
            earned.insert(state.id(), *state.earnedAt);
    }

    // Earned before the seal was known (older history seen by a first run): old news.
    for (auto it = earned.cbegin(); it != earned.cend(); ++it) {
        if (seen.contains(it.key()))
            continue;
        // An id the catalogue does not hold has no first sighting: it is never news.
        const auto known = knownSince.constFind(it.key());
        if (known == knownSince.constEnd() || it.value() < *known)
            seen.insert(it.key());
    }

    QHash<QString, BadgeState> byId;
    for (const BadgeState& state : given)
        if (!byId.contains(state.id()))
            byId.insert(state.id(), state);
    QList<BadgeState> result;
    for (const Badge& seal : Badges::all()) {
        if (const auto date = earned.constFind(seal.id); date != earned.constEnd())
            result.append(BadgeState{seal, *date, std::nullopt, std::nullopt});
        else
            result.append(byId.value(seal.id, BadgeState{seal, std::nullopt, std::nullopt, std::nullopt}));
    }
    return result;
}

QList<BadgeState> BadgeBook::unseen(const QList<BadgeState>& states) const
{
    return Badges::newlyEarned(states, seen);
}

void BadgeBook::markSeen(const QStringList& ids, const DefaultsStore& defaults)
{
    BadgeBook book = load(defaults);
    bool changed = false;
    for (const QString& id : ids)
        if (!book.seen.contains(id)) {
            book.seen.insert(id);
            changed = true;
        }
    if (changed)
        book.save(defaults);
}

void BadgeBook::keep(const std::optional<QList<BadgeState>>& states, const DefaultsStore& defaults, const QDateTime& now)
{
    BadgeBook book = load(defaults);
    book.record(states, now);
    book.save(defaults);
}

} // namespace tovik
