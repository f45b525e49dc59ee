#include "app/shell/status_menu_keys.h"

#include "core/keys/key_store.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"

#include <QStringList>

namespace tovik::StatusMenuKeys {

std::optional<APIService> serviceForProviderID(const QString& id)
{
    const QStringList pieces = id.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return apiServiceFromRaw(pieces.first());
}

std::optional<QString> summary(bool signedIn, const std::optional<QString>& sttProviderID,
                               const std::optional<QString>& cleanupProviderID,
                               const std::function<bool(APIService)>& hasKey)
{
    if (signedIn || !sttProviderID)
        return std::nullopt;
    const QString cleanupID = cleanupProviderID.value_or(Providers::defaultCleanup);
    QStringList names;
    for (const QString& id : {*sttProviderID, cleanupID}) {
        const std::optional<APIService> service = serviceForProviderID(id);
        if (service && !hasKey(*service) && !names.contains(displayName(*service)))
            names.append(displayName(*service));
    }
    if (names.isEmpty())
        return std::nullopt;
    return QStringLiteral("⚠︎ Add API key: ") + names.join(QStringLiteral(", ")) + QStringLiteral("…");
}

std::optional<QString> summary(bool signedIn)
{
    return summary(signedIn, TovikSettings::sttProviderID(), TovikSettings::cleanupProviderID(),
                   [](APIService service) { return KeyStore::key(service).has_value(); });
}

} // namespace tovik::StatusMenuKeys
