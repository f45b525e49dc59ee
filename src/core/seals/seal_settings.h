#pragma once

#include "core/seals/celebration_ledger.h"
#include "core/settings/setting_keys.h"
#include "core/settings/setting_kinds.h"

// The celebration ledger as a setting; it joins the catalogue (tovik_settings.h), which
// does not know the ledger.
namespace tovik::TovikSettings {

// The celebration ledger; a fresh ledger when absent or unreadable. It can also be read
// from a given store (celebrationLedger(store)).
struct LedgerSetting {
    using Value = CelebrationLedger;
    const QString& key;

    CelebrationLedger operator()() const { return (*this)(defaults()); }
    CelebrationLedger operator()(const DefaultsStore& store) const;
    void write(const CelebrationLedger& ledger) const;
    QStringList keys() const { return {key}; }
};
inline constexpr LedgerSetting celebrationLedger{SettingKeys::celebrationLedger};
void setCelebrationLedger(const CelebrationLedger& ledger);

} // namespace tovik::TovikSettings
