#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

class QDBusArgument;

namespace tovik::platform::Portal {

// One entry of the GlobalShortcuts portal's a(sa{sv}) shortcut lists.
struct Shortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut);

// Registers the shortcut list with the bus's type system; once is enough, more is harmless.
void registerShortcutTypes();

// The "shortcuts" a portal's answer lists; none where the answer holds none or holds
// something else under that name (the answer comes from another program).
QList<Shortcut> shortcutsOf(const QVariantMap& results);

} // namespace tovik::platform::Portal

Q_DECLARE_METATYPE(tovik::platform::Portal::Shortcut)
