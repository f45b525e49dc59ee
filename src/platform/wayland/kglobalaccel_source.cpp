#include "platform/wayland/kglobalaccel_source.h"

#include "core/log/log.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QKeySequence>
#include <array>

namespace tovik::platform {

namespace {

const QString accelPath = QStringLiteral("/kglobalaccel");
const QString accelInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString componentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString pressedSignal = QStringLiteral("globalShortcutPressed");
const QString releasedSignal = QStringLiteral("globalShortcutReleased");

// setShortcut's flags: the key is the action's default; the action is present (its owner
// runs); the key given replaces the one the desktop kept (the user's earlier choice).
constexpr uint isDefault = 1;
constexpr uint setPresent = 2;
constexpr uint noAutoloading = 4;

struct AccelTrigger {
    QStringView stored;
    int key;
    QStringView shown; // Qt has no name for a lone modifier key
};
// As KWin hands the keys to kglobalaccel (measured on KWin 5.27): the right Super comes with
// its own modifier held, Meta+Super_R, and the left Super does not match it. Either Alt key
// comes as plain Alt: the right one cannot be bound alone, so it is not bound at all.
const std::array<AccelTrigger, 1> accelTriggers{{
    {u"fn", int(Qt::MetaModifier) | Qt::Key_Super_R, u"Right Super"},
}};

const AccelTrigger* triggerOf(const QString& name)
{
    // "fn" is also what an unset trigger means.
    const QString stored = name.isEmpty() ? QStringLiteral("fn") : name;
    for (const AccelTrigger& trigger : accelTriggers)
        if (trigger.stored == stored)
            return &trigger;
    return nullptr;
}

// Only the running service is asked: a copy the bus would start for us hears no Wayland key.
QDBusMessage accelCall(const QString& method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(KGlobalAccelSource::service, accelPath, accelInterface, method);
    message.setAutoStartService(false);
    return message;
}

} // namespace

const QString KGlobalAccelSource::service = QStringLiteral("org.kde.kglobalaccel");
const QString KGlobalAccelSource::component = QStringLiteral("tovik");
const QString KGlobalAccelSource::action = QStringLiteral("dictate");

int KGlobalAccelSource::keyOf(const QString& triggerName)
{
    const AccelTrigger* trigger = triggerOf(triggerName);
    return trigger ? trigger->key : 0;
}

KGlobalAccelSource::KGlobalAccelSource(QDBusConnection bus, std::function<QString()> triggerName)
    : m_bus(std::move(bus))
    , m_triggerName(std::move(triggerName))
{
}

KGlobalAccelSource::~KGlobalAccelSource()
{
    stop();
}

QStringList KGlobalAccelSource::actionId() const
{
    // Component and action, each by its unique and its shown name.
    return {component, action, QStringLiteral("Tovik"), QStringLiteral("Dictate (hold to talk)")};
}

bool KGlobalAccelSource::start()
{
    if (m_running)
        return true;
    m_running = true;
    bind(false);
    return true;
}

void KGlobalAccelSource::stop()
{
    if (!m_running)
        return;
    triggerMoved(false);
    if (!m_componentPath.isEmpty()) {
        for (const QString& name : {pressedSignal, releasedSignal})
            m_bus.disconnect(service, m_componentPath, componentInterface, name, this, SLOT(shortcutSignal(QDBusMessage)));
    }
    // Inactive, the key is free for others while we are gone; the desktop keeps it for our return.
    QDBusMessage inactive = accelCall(QStringLiteral("setInactive"));
    inactive << actionId();
    m_bus.send(inactive);
    m_componentPath.clear();
    m_bound = false;
    m_running = false;
    ++m_bindGeneration;
}

void KGlobalAccelSource::bind(bool overrideKept)
{
    const QString name = m_triggerName ? m_triggerName() : QString();
    const AccelTrigger* trigger = triggerOf(name);
    const int generation = ++m_bindGeneration;
    // `tovik --trigger` moves the stored key, bound here or not.
    m_triggerSym = name == QStringLiteral("rightOption") ? KeySyms::AltR : KeySyms::SuperR;
    if (!trigger) {
        // A key bound earlier for another trigger would go on starting dictations: cleared.
        if (m_bound) {
            QDBusMessage clear = accelCall(QStringLiteral("setShortcut"));
            clear << actionId() << QVariant::fromValue(QList<int>()) << (setPresent | noAutoloading);
            m_bus.send(clear);
        }
        refused(QStringLiteral("the desktop's shortcuts cannot tell the right Alt key from the left one; "
                               "choose the right Super key in Settings"));
        return;
    }
    const QList<int> keys{trigger->key};

    // The bus keeps one sender's calls in order: the register and the default go ahead unanswered.
    QDBusMessage doRegister = accelCall(QStringLiteral("doRegister"));
    doRegister << actionId();
    m_bus.send(doRegister);
    QDBusMessage setDefault = accelCall(QStringLiteral("setShortcut"));
    setDefault << actionId() << QVariant::fromValue(keys) << isDefault;
    m_bus.send(setDefault);
    QDBusMessage setKey = accelCall(QStringLiteral("setShortcut"));
    setKey << actionId() << QVariant::fromValue(keys) << (overrideKept ? setPresent | noAutoloading : setPresent);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(setKey), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (!m_running || generation != m_bindGeneration)
            return;
        const QDBusPendingReply<QList<int>> reply = *watcher;
        if (reply.isError()) {
            refused(reply.error().message());
            return;
        }
        bound(reply.value());
    });
}

void KGlobalAccelSource::bound(const QList<int>& keys)
{
    // The answer is the key the desktop gave the action: none where another shortcut holds ours
    // (or the user cleared it in System Settings).
    QList<int> given;
    for (const int key : keys)
        if (key != 0)
            given.append(key);
    if (given.isEmpty()) {
        refused(QStringLiteral("the desktop bound no key; another shortcut may hold it"));
        return;
    }
    // The key the user gave it in System Settings may be any: Qt names that one.
    m_description = QKeySequence(given.first()).toString(QKeySequence::PortableText);
    for (const AccelTrigger& trigger : accelTriggers)
        if (trigger.key == given.first())
            m_description = trigger.shown.toString();
    const int generation = m_bindGeneration;
    QDBusMessage getComponent = accelCall(QStringLiteral("getComponent"));
    getComponent << component;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(getComponent), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (!m_running || generation != m_bindGeneration)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            refused(reply.error().message());
            return;
        }
        listen(reply.value().path());
    });
}

void KGlobalAccelSource::listen(const QString& path)
{
    if (path != m_componentPath) {
        if (!m_componentPath.isEmpty())
            for (const QString& name : {pressedSignal, releasedSignal})
                m_bus.disconnect(service, m_componentPath, componentInterface, name, this, SLOT(shortcutSignal(QDBusMessage)));
        for (const QString& name : {pressedSignal, releasedSignal})
            if (!m_bus.connect(service, path, componentInterface, name, this, SLOT(shortcutSignal(QDBusMessage)))) {
                refused(QStringLiteral("its signals could not be heard"));
                return;
            }
        m_componentPath = path;
    }
    m_bound = true;
    Log::info(QStringLiteral("kglobalaccel: the trigger is bound (") + m_description + u')');
}

void KGlobalAccelSource::refused(const QString& why)
{
    m_bound = false;
    Log::error(QStringLiteral("kglobalaccel refused: ") + why);
    tellRefused(why);
}

void KGlobalAccelSource::triggerChanged()
{
    if (!m_running)
        return;
    triggerMoved(false);
    // The user chose this key in Tovik just now: it replaces the one the desktop kept.
    bind(true);
}

void KGlobalAccelSource::shortcutSignal(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    // Unbound (the right Alt chosen since), a key the desktop still holds for us is not ours.
    if (!m_bound || args.size() < 2 || args[0].toString() != component || args[1].toString() != action)
        return;
    triggerMoved(message.member() == pressedSignal);
}

} // namespace tovik::platform
