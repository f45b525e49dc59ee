#include "app/shell/settings_aside_notice.h"

#include "core/settings/settings_aside.h"
#include "core/settings/tovik_settings.h"

#include <QDir>
#include <QFileInfo>

namespace tovik::SettingsAsideNotice {

QStringList copies()
{
    const DefaultsStore store = TovikSettings::defaults();
    return SettingsAside::copiesOf(DefaultsStore::folder() + u'/' + store.domainName() + QStringLiteral(".json"));
}

Notice notice(const QString& copy)
{
    Notice out;
    out.icon = {Notice::Icon::Kind::warning, {}};
    out.title = QStringLiteral("Your settings couldn’t be read");
    const QFileInfo file(copy);
    QString folder = file.absolutePath();
    const QString home = QDir::homePath();
    if (folder.startsWith(home + u'/'))
        folder = u'~' + folder.mid(home.size());
    out.detail = QStringLiteral("Tovik is using its defaults and leaves the file as it is. Your old settings are kept as ")
                 + file.fileName() + QStringLiteral(" in ") + folder + u'.';
    out.duration = 8.0;
    out.waits = true;
    return out;
}

} // namespace tovik::SettingsAsideNotice
