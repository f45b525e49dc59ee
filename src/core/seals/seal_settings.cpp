#include "core/seals/seal_settings.h"

namespace tovik::TovikSettings {

CelebrationLedger LedgerSetting::operator()(const DefaultsStore& store) const
{
    const auto data = store.data(key);
    if (!data)
        return {};
    return decodeCelebrationLedger(*data).value_or(CelebrationLedger{});
}

void LedgerSetting::write(const CelebrationLedger& ledger) const
{
    // Encoding a ledger cannot fail, so the key is always replaced.
    defaults().setData(key, encodeCelebrationLedger(ledger));
}

void setCelebrationLedger(const CelebrationLedger& ledger) { celebrationLedger.write(ledger); }

} // namespace tovik::TovikSettings
