#include "app/shell/settings_aside_notice.h"

#include "app/shell/kept_aside_notice.h"
#include "core/settings/settings_aside.h"
#include "core/settings/tovik_settings.h"

namespace tovik::SettingsAsideNotice {

QStringList copies()
{
    const DefaultsStore store = TovikSettings::defaults();
    return SettingsAside::copiesOf(DefaultsStore::folder() + u'/' + store.domainName() + QStringLiteral(".json"));
}

Notice notice(const QString& copy)
{
    return keptAsideNotice(QStringLiteral("Your settings couldn’t be read"),
                           QStringLiteral("Tovik is using its defaults and leaves the file as it is. Your old settings "
                                          "are"),
                           copy);
}

} // namespace tovik::SettingsAsideNotice
