// Settings whose stored form changed over time: old keys still read, never rewritten.
#include "core/settings/setting_kinds.h"
#include "core/settings/tovik_settings.h"

namespace tovik::TovikSettings {

namespace {

const QString pillIntroKey = QStringLiteral("pillIntro");
const QString pillWaitKey = QStringLiteral("pillWait");
// The one pill key of older builds, consulted only when the newer key is absent.
const QString pillStartKey = QStringLiteral("pillStart");
const QString cleanupCapKey = QStringLiteral("cleanupCapOn");
const QString scheduleVersionKey = QStringLiteral("profile.scheduleVersion");
const QString seenEditionKey = QStringLiteral("profile.seenEdition");
const QString ledgerKey = QStringLiteral("celebrationLedger");

// The case named by key (fallback for a string naming no case or a value that is no
// string); only when key is absent, oldCase if "pillStart" holds exactly oldValue.
template <class E>
E readWithPillStart(const QString& key, E fallback, const QString& oldValue, E oldCase)
{
    const DefaultsStore store = defaults();
    if (store.contains(key)) {
        const auto stored = store.string(key);
        return stored ? fromRawValue<E>(*stored).value_or(fallback) : fallback;
    }
    return store.string(pillStartKey) == oldValue ? oldCase : fallback;
}

} // namespace

PillIntro pillIntro()
{
    return readWithPillStart(pillIntroKey, PillIntro::rises, QStringLiteral("none"), PillIntro::none);
}

void setPillIntro(PillIntro value)
{
    defaults().setString(pillIntroKey, rawValue(value));
}

PillWait pillWait()
{
    return readWithPillStart(pillWaitKey, PillWait::glow, QStringLiteral("mirror"), PillWait::line);
}

void setPillWait(PillWait value)
{
    defaults().setString(pillWaitKey, rawValue(value));
}

std::optional<double> cleanupCap()
{
    const auto stored = defaults().object(cleanupCapKey);
    if (stored.isBool() && !stored.toBool())
        return std::nullopt;
    return defaultCleanupCap;
}

void setCleanupCap(std::optional<double> seconds)
{
    // Only the switch is kept: the cap itself is always the default.
    defaults().setBool(cleanupCapKey, seconds.has_value());
}

void adoptProfileSchedule(const DefaultsStore& store)
{
    const DefaultsStore& target = store;
    if (target.integer(scheduleVersionKey) > 1)
        return;
    const bool hasLedger = target.data(ledgerKey).has_value();
    if (target.contains(seenEditionKey) || hasLedger) {
        target.remove(seenEditionKey);
        if (hasLedger) {
            CelebrationLedger ledger = celebrationLedger(target);
            ledger.profileWords.reset();
            ledger.queue.waiting.removeIf(
                [](const Moment& moment) { return moment.kind() == MomentKind::profileMoved; });
            target.setData(ledgerKey, encodeCelebrationLedger(ledger));
        }
    }
    target.setInteger(scheduleVersionKey, 2);
}

} // namespace tovik::TovikSettings
