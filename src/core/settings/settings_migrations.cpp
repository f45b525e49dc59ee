// The one-time move of older stored forms; the old pill key is read by the pill settings
// themselves (MigratedEnumSetting) and never rewritten.
#include "core/settings/tovik_settings.h"
#include "core/seals/seal_settings.h"

namespace tovik::TovikSettings {

void adoptProfileSchedule(const DefaultsStore& store)
{
    if (store.integer(SettingKeys::profileScheduleVersion) > 1)
        return;
    const bool hasLedger = store.data(SettingKeys::celebrationLedger).has_value();
    if (store.contains(SettingKeys::profileSeenEdition) || hasLedger) {
        store.remove(SettingKeys::profileSeenEdition);
        if (hasLedger) {
            CelebrationLedger ledger = celebrationLedger(store);
            ledger.profileWords.reset();
            ledger.queue.waiting.removeIf(
                [](const Moment& moment) { return moment.kind() == MomentKind::profileMoved; });
            store.setData(SettingKeys::celebrationLedger, encodeCelebrationLedger(ledger));
        }
    }
    store.setInteger(SettingKeys::profileScheduleVersion, 2);
}

} // namespace tovik::TovikSettings
