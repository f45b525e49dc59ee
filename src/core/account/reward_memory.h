#pragma once

#include "core/settings/defaults_store.h"

#include <QDateTime>
#include <optional>

namespace tovik {

// The pending personal invite code, kept for 24 hours between receiving it and finishing
// the sign-in, under "pendingInviteCode" = {"code", "at" (seconds since 1970)}.
class RewardMemory {
public:
    static constexpr double pendingLifetime = 86400;

    explicit RewardMemory(DefaultsStore defaults);

    // Keeps a personal (8-character) code; any other code changes nothing.
    void keepInvite(const QString& code, const QDateTime& now) const;
    // The kept code while younger than 24 hours; an expired entry stays in place.
    std::optional<QString> pendingInvite(const QDateTime& now) const;
    void clearInvite() const;

private:
    DefaultsStore m_defaults;
};

} // namespace tovik
