#include "platform/wayland/portal_replies.h"

#include <QDBusArgument>
#include <QDBusMetaType>

namespace tovik::platform::Portal {

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void registerShortcutTypes()
{
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
}

QList<Shortcut> shortcutsOf(const QVariantMap& results)
{
    QList<Shortcut> shortcuts;
    const QVariant value = results.value(QStringLiteral("shortcuts"));
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return shortcuts;
    const auto argument = value.value<QDBusArgument>();
    // Read only what has the list's own signature: another shape read as this one would walk
    // the message by the wrong types.
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return shortcuts;
    argument >> shortcuts;
    return shortcuts;
}

} // namespace tovik::platform::Portal
