#pragma once

#include "core/keys/api_service.h"
#include "core/keys/dotenv.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::KeyStore {

// The user's key for a service: the first value of at least 16 characters (after trimming)
// found in the dotenv files, in order, then in the process environment. Files are read
// afresh on every call, so a key saved a moment ago is used by the next request.
std::optional<QString> key(APIService service);
// As key(), or throws STTError::missingAPIKey with the service's display name.
QString requireKey(APIService service);

// Saves the trimmed key in the support folder's "keys.env" (mode 0600), or removes the
// entry when the key is absent or blank; other entries are kept, written in name order.
// A key holding a line break or another control character is refused and nothing is
// written, since it would add lines to the file. Returns whether the file now holds the change.
bool set(const std::optional<QString>& key, APIService service);

// "keys.env" in the support folder, then the file named by TOVIK_DOTENV when that is set.
QStringList dotenvURLs();

} // namespace tovik::KeyStore
