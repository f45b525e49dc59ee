#include "portal_desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QProcess>
#include <linux/input-event-codes.h>

namespace tovik::desktop {

void readyForThePortal()
{
    QProcess::execute(QStringLiteral("dbus-update-activation-environment"),
                      {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("XDG_SESSION_TYPE")});
    accessibilityOn();
}

namespace {
const QString mutterService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
} // namespace

bool onGnome()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("GNOME"));
}

QString tapShift()
{
    return tapKey(KEY_LEFTSHIFT);
}

QString tapKey(uint code)
{
    return tapChord({code});
}

QString tapChord(const QList<uint>& codes)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!onGnome())
        return {};
    const QDBusReply<QDBusObjectPath> session = bus.call(QDBusMessage::createMethodCall(
        mutterService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), mutterService, QStringLiteral("CreateSession")));
    if (!session.isValid())
        return session.error().message();
    const QString path = session.value().path();
    const QString interface = mutterService + QStringLiteral(".Session");
    const QDBusMessage started = bus.call(QDBusMessage::createMethodCall(mutterService, path, interface, QStringLiteral("Start")));
    if (started.type() == QDBusMessage::ErrorMessage)
        return started.errorMessage();
    QList<std::pair<uint, bool>> steps;
    for (const uint code : codes)
        steps.append({code, true});
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        steps.append({*it, false});
    for (const auto& [code, down] : steps) {
        QDBusMessage key = QDBusMessage::createMethodCall(mutterService, path, interface, QStringLiteral("NotifyKeyboardKeycode"));
        key << code << down;
        const QDBusMessage sent = bus.call(key);
        if (sent.type() == QDBusMessage::ErrorMessage)
            return sent.errorMessage();
    }
    return {};
}

QString giveConsent()
{
    QString shown;
    bool shared = false;
    bool switched = false;
    const bool found = waitFor(
        [&] {
            AtspiAccessible* desktop = atspi_get_desktop(0);
            const int apps = desktop ? atspi_accessible_get_child_count(desktop, nullptr) : 0;
            for (int i = 0; i < apps && !shared; ++i) {
                AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
                if (!app)
                    continue;
                gchar* name = atspi_accessible_get_name(app, nullptr);
                const bool portal = name && QString::fromUtf8(name).contains(QStringLiteral("portal"));
                g_free(name);
                if (portal) {
                    atspi_accessible_clear_cache(app);
                    AtspiAccessible* share = nullptr;
                    shown.clear();
                    const std::function<void(AtspiAccessible*, int)> walk = [&](AtspiAccessible* node, int depth) {
                        gchar* label = atspi_accessible_get_name(node, nullptr);
                        const QString text = QString::fromUtf8(label ? label : "");
                        g_free(label);
                        gchar* role = atspi_accessible_get_role_name(node, nullptr);
                        shown += QStringLiteral("%1 \"%2\"; ").arg(QString::fromUtf8(role ? role : "?"), text);
                        const QByteArray kind(role ? role : "");
                        const bool toggle = kind == "switch" || kind == "toggle button" || kind == "check box";
                        // GTK names a button after its mnemonic and its label: "_Share Share".
                        // KDE's asks to "Allow" it.
                        const bool shareButton = kind == "push button"
                                                 && (text == QStringLiteral("Share") || text.endsWith(QStringLiteral(" Share"))
                                                     || text == QStringLiteral("Allow") || text.endsWith(QStringLiteral(" Allow")));
                        g_free(role);
                        AtspiStateSet* states = atspi_accessible_get_state_set(node);
                        const bool checked = states && atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
                        if (states)
                            g_object_unref(states);
                        // Switched once: a second look may read its state before it changed, and
                        // a second press would switch it off again.
                        if (toggle && !checked && !switched && text.contains(QStringLiteral("Remote Interaction"), Qt::CaseInsensitive))
                            if (AtspiAction* action = atspi_accessible_get_action_iface(node)) {
                                switched = atspi_action_do_action(action, 0, nullptr);
                                g_object_unref(action);
                            }
                        if (!share && shareButton)
                            share = static_cast<AtspiAccessible*>(g_object_ref(node));
                        const int count = depth < 30 ? atspi_accessible_get_child_count(node, nullptr) : 0;
                        for (int c = 0; c < count; ++c)
                            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, c, nullptr)) {
                                walk(child, depth + 1);
                                g_object_unref(child);
                            }
                    };
                    walk(app, 0);
                    if (share) {
                        if (AtspiAction* action = atspi_accessible_get_action_iface(share)) {
                            shared = atspi_action_do_action(action, 0, nullptr);
                            g_object_unref(action);
                        }
                        g_object_unref(share);
                    }
                }
                g_object_unref(app);
            }
            if (desktop)
                g_object_unref(desktop);
            return shared;
        },
        30);
    return found ? QString() : QStringLiteral("no \"Share\" button of the portal's dialog was pressed; it showed: ") + shown;
}

} // namespace tovik::desktop
