#include "platform/wayland/wayland_key_source.h"

#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "platform/keys/trigger_keys.h"

#include <QSocketNotifier>

#include <array>

namespace tovik::platform {

namespace {

struct TriggerName {
    QStringView stored;
    QStringView sway;
    quint32 keySym;
};
const std::array<TriggerName, 2> triggerNames{{
    {u"fn", u"Super_R", KeySyms::SuperR},
    {u"rightOption", u"Alt_R", KeySyms::AltR},
}};

// The words our bindings run; "nop" makes sway do nothing but tell its subscribers.
const QString downWord = QStringLiteral("tovik-down");
const QString upWord = QStringLiteral("tovik-up");
const QString escapeWord = QStringLiteral("tovik-escape");

} // namespace

WaylandKeySource::WaylandKeySource(std::optional<QString> swaySocket, std::function<QString()> triggerName)
    : m_swaySocket(std::move(swaySocket))
    , m_triggerName(std::move(triggerName))
{
}

WaylandKeySource::~WaylandKeySource()
{
    stop();
}

std::optional<QString> WaylandKeySource::swayKeyName(const QString& triggerName)
{
    for (const TriggerName& name : triggerNames)
        if (triggerName == name.stored)
            return name.sway.toString();
    return std::nullopt;
}

QStringList WaylandKeySource::bindCommands(const QString& swayKey)
{
    return {QStringLiteral("bindsym --no-repeat %1 nop %2").arg(swayKey, downWord),
            QStringLiteral("bindsym --release %1 nop %2").arg(swayKey, upWord)};
}

QStringList WaylandKeySource::unbindCommands(const QString& swayKey)
{
    return {QStringLiteral("unbindsym %1").arg(swayKey), QStringLiteral("unbindsym --release %1").arg(swayKey)};
}

bool WaylandKeySource::runSway(const QStringList& commands)
{
    if (!m_sway)
        return false;
    const auto reply = m_sway->request(SwayIpc::runCommand, commands.join(QStringLiteral("; ")).toUtf8());
    return reply && SwayIpc::commandsSucceeded(*reply);
}

bool WaylandKeySource::start()
{
    if (m_running)
        return true;
    const QString name = m_triggerName ? m_triggerName() : QString();
    m_triggerSym = 0;
    for (const TriggerName& known : triggerNames)
        if (name == known.stored)
            m_triggerSym = known.keySym;
    if (m_swaySocket) {
        m_sway = SwayIpc::Connection::open(*m_swaySocket);
        m_events = SwayIpc::Connection::open(*m_swaySocket);
        const auto key = swayKeyName(name);
        const bool subscribed = m_events && m_events->request(SwayIpc::subscribe, QByteArrayLiteral("[\"binding\"]")).has_value();
        if (subscribed && key && runSway(bindCommands(*key))) {
            m_boundKey = *key;
            m_notifier = std::make_unique<QSocketNotifier>(m_events->fd(), QSocketNotifier::Read);
            connect(m_notifier.get(), &QSocketNotifier::activated, this, &WaylandKeySource::readEvents);
        } else {
            Log::error(QStringLiteral("sway IPC unavailable: the trigger comes only from `tovik --trigger`"));
            m_sway.reset();
            m_events.reset();
        }
    }
    m_running = true;
    return true;
}

void WaylandKeySource::stop()
{
    setEscapeGrabbed(false);
    if (!m_boundKey.isEmpty())
        runSway(unbindCommands(m_boundKey));
    m_boundKey.clear();
    m_notifier.reset();
    m_sway.reset();
    m_events.reset();
    m_running = false;
    m_down = false;
}

void WaylandKeySource::setEscapeGrabbed(bool grabbed)
{
    if (grabbed == m_escapeBound || !m_sway)
        return;
    const QString command = grabbed ? QStringLiteral("bindsym --no-repeat Escape nop ") + escapeWord : QStringLiteral("unbindsym Escape");
    if (runSway({command}) || !grabbed)
        m_escapeBound = grabbed;
}

void WaylandKeySource::triggerChanged()
{
    if (!m_running)
        return;
    stop();
    start();
}

void WaylandKeySource::readPending()
{
    if (m_events)
        readEvents();
}

void WaylandKeySource::readEvents()
{
    if (!m_events)
        return;
    bool broken = false;
    const QList<SwayIpc::Message> messages = m_events->readAvailable(broken);
    for (const SwayIpc::Message& message : messages)
        if (message.type == SwayIpc::bindingEvent)
            if (const auto word = SwayIpc::nopWordOfBinding(message.payload))
                handleWord(*word);
    if (broken) {
        Log::error(QStringLiteral("sway IPC closed: the compositor is gone"));
        m_notifier.reset();
        m_events.reset();
        m_sway.reset();
        m_boundKey.clear();
        m_escapeBound = false;
        if (onCompositorGone)
            onCompositorGone();
    }
}

void WaylandKeySource::handleWord(const QString& word)
{
    if (word == downWord)
        triggerMoved(true);
    else if (word == upWord)
        triggerMoved(false);
    else if (word == escapeWord && m_onEvent) {
        KeyEvent event;
        event.kind = KeyEventKind::KeyDown;
        event.keySym = KeySyms::Escape;
        event.time = Clock::current().uptime();
        m_onEvent(event);
    }
}

void WaylandKeySource::trigger(TriggerCommand command)
{
    if (!m_running)
        return;
    switch (command) {
    case TriggerCommand::down:
        triggerMoved(true);
        break;
    case TriggerCommand::up:
        triggerMoved(false);
        break;
    case TriggerCommand::toggle:
        triggerMoved(!m_down);
        break;
    }
}

void WaylandKeySource::triggerMoved(bool down)
{
    if (down == m_down || m_triggerSym == 0)
        return;
    m_down = down;
    if (!m_onEvent)
        return;
    // The key monitor reads the trigger as a modifier change of its key.
    KeyEvent event;
    event.kind = KeyEventKind::FlagsChanged;
    event.keySym = m_triggerSym;
    event.modifiers = down ? modifiersOfKeySym(m_triggerSym) : KeyModifiers();
    event.time = Clock::current().uptime();
    m_onEvent(event);
}

} // namespace tovik::platform
