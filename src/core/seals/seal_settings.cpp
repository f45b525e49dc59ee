#include "core/seals/seal_settings.h"

#include "core/log/log.h"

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
    // A ledger that cannot be written leaves the stored one in place: losing it would
    // celebrate everything again.
    const std::optional<QByteArray> data = tryEncodeCelebrationLedger(ledger);
    if (!data) {
        Log::error(QStringLiteral("Celebration ledger not saved: a date in it cannot be stored"));
        return;
    }
    defaults().setData(key, *data);
}

void setCelebrationLedger(const CelebrationLedger& ledger) { celebrationLedger.write(ledger); }

} // namespace tovik::TovikSettings
