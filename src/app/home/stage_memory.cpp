#include "app/home/stage_memory.h"

#include "app/main_window/main_model.h"
#include "core/concurrency/clock.h"
#include "core/insights/profile_schedule.h"
#include "core/insights/talker_profile.h"
#include "core/settings/tovik_settings.h"


namespace tovik {

namespace {

QString foldKey(const HomeStage::Fold& fold, const QString& field)
{
    return QStringLiteral("stage.") + fold.key() + u'.' + field;
}

std::optional<QDateTime> storedDate(const DefaultsStore& d, const QString& key)
{
    const QJsonValue value = d.object(key);
    if (!value.isDouble())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(value.toDouble() * 1000), Qt::UTC);
}

void storeDate(const DefaultsStore& d, const QString& key, const std::optional<QDateTime>& date)
{
    if (date)
        d.setDouble(key, double(date->toMSecsSinceEpoch()) / 1000);
    else
        d.remove(key);
}

} // namespace

StageMemory::StageMemory(DefaultsStore defaults, bool dryRun)
    : m_defaults(std::move(defaults))
    , m_dryRun(dryRun)
{
    if (m_dryRun)
        return;
    // Marks kept under an older schedule go first, so the edition read is the current one's.
    TovikSettings::adoptProfileSchedule(m_defaults);
    if (m_defaults.contains(SettingKeys::profileSeenEdition))
        m_seenEdition = m_defaults.integer(SettingKeys::profileSeenEdition);
}

HomeStage::FoldState StageMemory::state(const Fold& fold) const
{
    if (const auto it = m_states.constFind(fold.key()); it != m_states.constEnd())
        return *it;
    FoldState stored;
    if (m_dryRun)
        return stored;
    stored.unlockedAt = storedDate(m_defaults, foldKey(fold, QStringLiteral("unlockedAt")));
    stored.laterUntil = storedDate(m_defaults, foldKey(fold, QStringLiteral("laterUntil")));
    stored.laters = int(m_defaults.integer(foldKey(fold, QStringLiteral("laters"))));
    stored.foldedAway = m_defaults.boolean(foldKey(fold, QStringLiteral("foldedAway")));
    return stored;
}

void StageMemory::save(const Fold& fold, const FoldState& state)
{
    m_states.insert(fold.key(), state);
    Q_EMIT changed();
    if (m_dryRun)
        return;
    storeDate(m_defaults, foldKey(fold, QStringLiteral("unlockedAt")), state.unlockedAt);
    storeDate(m_defaults, foldKey(fold, QStringLiteral("laterUntil")), state.laterUntil);
    m_defaults.setInteger(foldKey(fold, QStringLiteral("laters")), state.laters);
    m_defaults.setBool(foldKey(fold, QStringLiteral("foldedAway")), state.foldedAway);
}

void StageMemory::openCard(const Fold& fold)
{
    m_cardOpen = fold;
    m_playing = std::pair{fold, Clock::current().now()};
    Q_EMIT changed();
}

void StageMemory::markEditionSeen(qint64 edition)
{
    m_seenEdition = std::max(edition, m_seenEdition.value_or(0));
    Q_EMIT changed();
    if (!m_dryRun)
        m_defaults.setInteger(SettingKeys::profileSeenEdition, *m_seenEdition);
}

void StageMemory::reveal(const MainModel& model)
{
    markEditionSeen(ProfileSchedule::edition(model.home().allTimeWords));
    FoldState profile = state(Fold::profile());
    profile.unlockedAt = Clock::current().now();
    profile.foldedAway = false;
    save(Fold::profile(), profile);
    openCard(Fold::profile());
}

void StageMemory::baselineEdition(const MainModel& model)
{
    if (m_seenEdition || !profileRevealed())
        return;
    markEditionSeen(std::max<qint64>(1, ProfileSchedule::edition(model.home().allTimeWords)));
}

bool StageMemory::profileRevealed() const
{
    const std::optional<QString> stored = m_defaults.string(SettingKeys::revealedProfile);
    return stored && ProfileKinds::fromRawValue(*stored).has_value();
}

} // namespace tovik
