#include "app/pipeline/app_notifications.h"

namespace tovik {

AppNotifications& AppNotifications::shared()
{
    static AppNotifications center;
    return center;
}

void AppNotifications::post(const QString& name)
{
    Q_EMIT shared().posted(name);
}

void AppNotifications::post(const QString& name, const QVariantMap& info)
{
    Q_EMIT shared().postedWithInfo(name, info);
    Q_EMIT shared().posted(name);
}

} // namespace tovik
