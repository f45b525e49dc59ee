#pragma once

#include "core/keys/api_service.h"

#include <QString>
#include <functional>
#include <optional>

namespace tovik::StatusMenuKeys {

// The service whose key an engine or provider id needs: the first non-empty piece of the id
// split at "/" read as a service's raw value. Any other id (the on-device engine, say) needs
// no key of the user's.
std::optional<APIService> serviceForProviderID(const QString& id);

// The status menu's warning about missing API keys: none while signed in (the hosted
// engines need no key), none while no speech engine was ever chosen, else the services of
// the speech engine and the cleanup provider that have no stored key, each named once.
std::optional<QString> summary(bool signedIn, const std::optional<QString>& sttProviderID,
                               const std::optional<QString>& cleanupProviderID,
                               const std::function<bool(APIService)>& hasKey);

// As above over the settings and the key store.
std::optional<QString> summary(bool signedIn);

} // namespace tovik::StatusMenuKeys
