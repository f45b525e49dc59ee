#pragma once

#include "core/keys/api_service.h"

#include <QMap>
#include <set>
#include <QString>
#include <functional>
#include <optional>

namespace tovik {

// The Developer page's own state while it is shown: the text typed into each key field,
// and which services have a key (the engines and the cap are stored settings, bound by
// their rows). The key store is
// read when the page is made and after each Save, never while it draws.
struct DeveloperKeys {
    using KeyOf = std::function<std::optional<QString>(APIService)>;
    using SetKey = std::function<bool(const std::optional<QString>&, APIService)>;

    // Shorter keys count as none in the key store; Save refuses them.
    static constexpr int minimumKeyLength = 16;

    DeveloperKeys(KeyOf key, SetKey setKey, std::function<void()> onChange);

    QMap<APIService, QString> typed;
    std::set<APIService> saved;
    // Why the last Save of a service took nothing.
    QMap<APIService, QString> refused;

    // Saves the typed text as the service's key (blank removes the stored one), empties
    // the field and reads the key store again.
    void save(APIService service);
    // Removes the service's stored key and reads the key store again.
    void remove(APIService service);
    // "Saved", "Not set", or why the last Save took nothing.
    QString detail(APIService service) const;

private:
    void readSaved();

    KeyOf m_key;
    SetKey m_setKey;
    std::function<void()> m_onChange;
};

} // namespace tovik
