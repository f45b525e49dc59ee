#pragma once

#include "core/cleanup/cleanup_provider.h"
#include "core/providers/stt_registry.h"

#include <QList>
#include <QString>

// The cleanup half of the registry: model ids to providers. The default id,
// Providers::defaultCleanup, sits with the speech half.
namespace tovik::Providers {

struct CleanupChoice {
    QString id;
    QString name;

    bool operator==(const CleanupChoice&) const = default;
};

// The cleanup models offered on the developer page, in order; "none" makes no provider.
const QList<CleanupChoice>& cleanupChoices();

// "openai/<model>[+<tier>]" or "anthropic/<model>" to a new provider; null for "none",
// another vendor (compared exactly) or a malformed id. Safe from any thread.
CleanupProviderPtr cleanup(const QString& id);

// The cleanup that will run now for a chosen id: the id while the backend's credentials
// are fresh, or while the user's own key for its vendor is at hand; otherwise "none" (the
// local rules alone). Evaluated afresh on every call.
QString activeCleanup(const QString& chosen);

} // namespace tovik::Providers
