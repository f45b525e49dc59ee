#pragma once

#include "core/cleanup/cleanup_provider.h"

#include <QString>

namespace tovik {

// The cleanup provider of dictations: the hosted backend's cleanup route while its
// credentials are fresh, else the model the user's own key reaches for the chosen id.
CleanupProviderPtr dictationCleanup(const QString& providerID);

} // namespace tovik
