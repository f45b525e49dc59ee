#include "platform/wayland/global_shortcuts_source.h"

#include "core/log/log.h"
#include "platform/keys/trigger_keys.h"
#include "platform/wayland/portal_replies.h"
#include "platform/wayland/portal_request.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <algorithm>
#include <array>

namespace tovik::platform {

namespace {

struct PortalTrigger {
    QStringView stored;
    QStringView keyName; // the xkb key name the shortcut is offered with
    quint32 keySym;
};
const std::array<PortalTrigger, 2> portalTriggers{{
    {u"fn", u"Super_R", KeySyms::SuperR},
    {u"rightOption", u"Alt_R", KeySyms::AltR},
}};

using Portal::Shortcut;
using Portal::shortcutsOf;

} // namespace

const QString GlobalShortcutsSource::shortcutId = QStringLiteral("dictate");

QString GlobalShortcutsSource::preferredTrigger(const QString& triggerName)
{
    for (const PortalTrigger& trigger : portalTriggers)
        if (trigger.stored == triggerName)
            return trigger.keyName.toString();
    return QStringLiteral("Super_R");
}

GlobalShortcutsSource::GlobalShortcutsSource(QDBusConnection bus, std::function<QString()> triggerName)
    : m_bus(std::move(bus))
    , m_triggerName(std::move(triggerName))
{
    Portal::registerShortcutTypes();
}

GlobalShortcutsSource::~GlobalShortcutsSource()
{
    stop();
}

bool GlobalShortcutsSource::start()
{
    if (m_running)
        return true;
    const QString name = m_triggerName ? m_triggerName() : QString();
    m_triggerSym = KeySyms::SuperR;
    for (const PortalTrigger& trigger : portalTriggers)
        if (trigger.stored == name)
            m_triggerSym = trigger.keySym;
    m_version = Portal::interfaceVersion(m_bus, Portal::globalShortcuts);
    m_bus.connect(Portal::service, Portal::path, Portal::globalShortcuts, QStringLiteral("Activated"), this,
                  SLOT(shortcutSignal(QDBusMessage)));
    m_bus.connect(Portal::service, Portal::path, Portal::globalShortcuts, QStringLiteral("Deactivated"), this,
                  SLOT(shortcutSignal(QDBusMessage)));
    m_running = true;
    createSession(false);
    return true;
}

void GlobalShortcutsSource::stop()
{
    if (!m_running)
        return;
    triggerMoved(false);
    m_bus.disconnect(Portal::service, Portal::path, Portal::globalShortcuts, QStringLiteral("Activated"), this,
                     SLOT(shortcutSignal(QDBusMessage)));
    m_bus.disconnect(Portal::service, Portal::path, Portal::globalShortcuts, QStringLiteral("Deactivated"), this,
                     SLOT(shortcutSignal(QDBusMessage)));
    closeSession();
    m_running = false;
}

void GlobalShortcutsSource::closeSession()
{
    if (!m_session.isEmpty())
        m_bus.send(QDBusMessage::createMethodCall(Portal::service, m_session, Portal::session, QStringLiteral("Close")));
    m_session.clear();
    m_bound = false;
}

void GlobalShortcutsSource::createSession(bool rebind)
{
    const QString token = Portal::newToken();
    Portal::call(m_bus, Portal::globalShortcuts, QStringLiteral("CreateSession"), {},
                 {{QStringLiteral("session_handle_token"), token}}, this, [this, rebind](uint response, const QVariantMap& results) {
                     if (!m_running)
                         return;
                     if (response != Portal::granted) {
                         refused(results.value(QStringLiteral("error"), QStringLiteral("no session")).toString());
                         return;
                     }
                     m_session = Portal::sessionHandleOf(results);
                     if (rebind)
                         bindShortcut();
                     else
                         listThenBind();
                 });
}

void GlobalShortcutsSource::listThenBind()
{
    // Bound once: a desktop that already holds our shortcut (from an earlier run) keeps the key
    // the user gave it, and asks nothing again.
    Portal::call(m_bus, Portal::globalShortcuts, QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(m_session))}, {},
                 this, [this](uint response, const QVariantMap& results) {
                     if (!m_running)
                         return;
                     for (const Shortcut& shortcut : shortcutsOf(results))
                         if (response == Portal::granted && shortcut.id == shortcutId) {
                             m_bound = true;
                             m_description = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
                             logBound();
                             return;
                         }
                     bindShortcut();
                 });
}

void GlobalShortcutsSource::bindShortcut()
{
    const QString name = m_triggerName ? m_triggerName() : QString();
    const QList<Shortcut> shortcuts{{shortcutId,
                                     {{QStringLiteral("description"), QStringLiteral("Dictate (hold to talk)")},
                                      {QStringLiteral("preferred_trigger"), preferredTrigger(name)}}}};
    Portal::call(m_bus, Portal::globalShortcuts, QStringLiteral("BindShortcuts"),
                 {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString()}, {}, this,
                 [this](uint response, const QVariantMap& results) {
                     if (!m_running)
                         return;
                     if (response != Portal::granted) {
                         refused(response == Portal::cancelled ? QStringLiteral("the shortcut was declined")
                                                               : results.value(QStringLiteral("error"), QStringLiteral("the shortcut was not bound")).toString());
                         return;
                     }
                     // KDE's answers "granted" with nothing bound where it could not tell who asked:
                     // only a shortcut listed in the answer is bound.
                     const QList<Shortcut> shortcuts = shortcutsOf(results);
                     const auto ours = std::find_if(shortcuts.begin(), shortcuts.end(),
                                                    [](const Shortcut& shortcut) { return shortcut.id == shortcutId; });
                     if (ours == shortcuts.end()) {
                         refused(QStringLiteral("the desktop bound no shortcut"));
                         return;
                     }
                     m_description = ours->properties.value(QStringLiteral("trigger_description")).toString();
                     m_bound = true;
                     logBound();
                 });
}

void GlobalShortcutsSource::logBound() const
{
    Log::info(m_description.isEmpty() ? QStringLiteral("GlobalShortcuts portal: the trigger is bound")
                                       : QStringLiteral("GlobalShortcuts portal: the trigger is bound (") + m_description + u')');
}

void GlobalShortcutsSource::refused(const QString& why)
{
    Log::error(QStringLiteral("GlobalShortcuts portal refused: ") + why);
    tellRefused(why);
}

void GlobalShortcutsSource::triggerChanged()
{
    if (!m_running)
        return;
    // The desktop decides; a new session offers the new key as preferred.
    triggerMoved(false);
    closeSession();
    const QString name = m_triggerName ? m_triggerName() : QString();
    for (const PortalTrigger& trigger : portalTriggers)
        if (trigger.stored == name)
            m_triggerSym = trigger.keySym;
    createSession(true);
}

bool GlobalShortcutsSource::configure()
{
    // The dialog came with the interface's second version.
    if (m_session.isEmpty() || m_version < 2)
        return false;
    QDBusMessage message = QDBusMessage::createMethodCall(Portal::service, Portal::path, Portal::globalShortcuts,
                                                          QStringLiteral("ConfigureShortcuts"));
    message << QVariant::fromValue(QDBusObjectPath(m_session)) << QString() << QVariantMap();
    return m_bus.send(message);
}

void GlobalShortcutsSource::shortcutSignal(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || qvariant_cast<QDBusObjectPath>(args[0]).path() != m_session || args[1].toString() != shortcutId)
        return;
    triggerMoved(message.member() == QStringLiteral("Activated"));
}

} // namespace tovik::platform
