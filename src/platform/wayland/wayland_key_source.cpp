#include "platform/wayland/wayland_key_source.h"

#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "platform/keys/trigger_keys.h"
#include "platform/wayland/sway_binding_record.h"

#include <algorithm>
#include <QFile>
#include <QMetaObject>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tovik::platform {

namespace {

struct TriggerName {
    QStringView stored;
    QStringView sway;
    quint32 keySym;
    QStringView modifier; // what sway calls the modifier the key sets while held
};
const std::array<TriggerName, 2> triggerNames{{
    {u"fn", u"Super_R", KeySyms::SuperR, u"Mod4"},
    {u"rightOption", u"Alt_R", KeySyms::AltR, u"Mod1"},
}};

// The modifier keys a hand resting on the keyboard taps during a hold.
const std::array<QStringView, 8> tapKeys{u"Shift_L", u"Shift_R", u"Control_L", u"Control_R",
                                         u"Alt_L",   u"Alt_R",   u"Super_L",   u"Super_R"};

// The words our bindings run; "nop" makes sway do nothing but tell its subscribers.
const QString downWord = QStringLiteral("tovik-down");
const QString upWord = QStringLiteral("tovik-up");
const QString escapeWord = QStringLiteral("tovik-escape");
const QString tapWord = QStringLiteral("tovik-tap");

const TriggerName* triggerNamed(const QString& stored)
{
    for (const TriggerName& name : triggerNames)
        if (stored == name.stored)
            return &name;
    return nullptr;
}

const TriggerName* triggerOfSwayKey(const QString& swayKey)
{
    for (const TriggerName& name : triggerNames)
        if (swayKey == name.sway)
            return &name;
    return nullptr;
}

QStringList unbindsOf(const QStringList& binds)
{
    QStringList unbinds;
    for (const QString& bind : binds)
        if (const auto unbind = SwayBindingRecord::unbindOf(bind))
            unbinds.append(*unbind);
    return unbinds;
}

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
    if (const TriggerName* name = triggerNamed(triggerName))
        return name->sway.toString();
    return std::nullopt;
}

QStringList WaylandKeySource::bindCommands(const QString& swayKey)
{
    return {QStringLiteral("bindsym --no-repeat %1 nop %2").arg(swayKey, downWord),
            QStringLiteral("bindsym --release %1 nop %2").arg(swayKey, upWord)};
}

QStringList WaylandKeySource::unbindCommands(const QString& swayKey)
{
    return unbindsOf(bindCommands(swayKey));
}

QStringList WaylandKeySource::escapeBindCommands(const QString& swayKey)
{
    // With the trigger held sway sees Mod4+Escape (for Super_R), not Escape.
    QStringList binds{QStringLiteral("bindsym --no-repeat Escape nop ") + escapeWord};
    if (const TriggerName* name = triggerOfSwayKey(swayKey))
        binds.append(QStringLiteral("bindsym --no-repeat %1+Escape nop %2").arg(name->modifier, escapeWord));
    return binds;
}

QStringList WaylandKeySource::tapBindCommands(const QString& swayKey)
{
    QStringList binds;
    const TriggerName* name = triggerOfSwayKey(swayKey);
    if (!name)
        return binds;
    for (const QStringView key : tapKeys)
        if (key != name->sway)
            binds.append(QStringLiteral("bindsym --no-repeat %1+%2 nop %3").arg(name->modifier, key, tapWord));
    return binds;
}

QStringList WaylandKeySource::unbindsFor(const QStringList& bindCommands)
{
    return unbindsOf(bindCommands);
}

bool WaylandKeySource::runSway(const QStringList& commands)
{
    if (!m_sway || commands.isEmpty())
        return false;
    const auto reply = m_sway->request(SwayIpc::runCommand, commands.join(QStringLiteral("; ")).toUtf8());
    return reply && SwayIpc::commandsSucceeded(*reply);
}

QString WaylandKeySource::recordPath(const QString& swaySocket)
{
    return SwayBindingRecord::path(swaySocket);
}

void WaylandKeySource::writeRecord()
{
    if (!m_swaySocket)
        return;
    const QString path = recordPath(*m_swaySocket);
    if (path.isEmpty())
        return;
    if (m_live.isEmpty())
        QFile::remove(path);
    else
        SwayBindingRecord::write(path, m_live);
}

void WaylandKeySource::removeStale()
{
    // A copy that crashed left its bindings in sway: they would swallow the keys for nothing.
    const QString path = recordPath(*m_swaySocket);
    const std::optional<QByteArray> record = SwayBindingRecord::read(path);
    if (!record)
        return;
    const QStringList unbinds = SwayBindingRecord::unbindsOf(*record);
    // One command each: sway stops at none, but a binding already gone fails alone.
    for (const QString& unbind : unbinds)
        runSway({unbind});
    if (!unbinds.isEmpty())
        Log::info(QStringLiteral("sway: removed %1 bindings a previous run left").arg(unbinds.size()));
    QFile::remove(path);
}

bool WaylandKeySource::bind(const QStringList& binds)
{
    if (!runSway(binds))
        return false;
    m_live.append(binds);
    writeRecord();
    return true;
}

void WaylandKeySource::unbind(const QStringList& binds)
{
    QStringList present;
    for (const QString& bind : binds)
        if (m_live.removeAll(bind) > 0)
            present.append(bind);
    if (present.isEmpty())
        return;
    runSway(unbindsOf(present));
    writeRecord();
}

bool WaylandKeySource::start()
{
    if (m_running)
        return true;
    const QString name = m_triggerName ? m_triggerName() : QString();
    const TriggerName* known = triggerNamed(name);
    m_triggerSym = known ? known->keySym : 0;
    if (m_swaySocket) {
        m_sway = SwayIpc::Connection::open(*m_swaySocket);
        m_events = SwayIpc::Connection::open(*m_swaySocket);
        if (m_sway)
            removeStale();
        const auto key = swayKeyName(name);
        const bool subscribed = m_events && m_events->request(SwayIpc::subscribe, QByteArrayLiteral("[\"binding\"]")).has_value();
        if (subscribed && key && bind(bindCommands(*key))) {
            m_boundKey = *key;
            startReader();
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
    unbind(QStringList(m_live));
    m_boundKey.clear();
    stopReader();
    m_sway.reset();
    m_events.reset();
    m_running = false;
    m_down = false;
    m_releaseLost = false;
}

void WaylandKeySource::setEscapeGrabbed(bool grabbed)
{
    if (grabbed == m_escapeBound || !m_sway)
        return;
    const QStringList binds = escapeBindCommands(m_boundKey);
    if (!grabbed) {
        unbind(binds);
        m_escapeBound = false;
    } else if (bind(binds)) {
        m_escapeBound = true;
    }
}

void WaylandKeySource::triggerChanged()
{
    if (!m_running)
        return;
    stop();
    start();
}

void WaylandKeySource::startReader()
{
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        m_wake[0] = m_wake[1] = -1;
        Log::error(QStringLiteral("sway IPC: no pipe to end the event reader with; events are read when the main thread looks"));
        return;
    }
    m_reader = std::thread([this, fd = m_events->fd(), wake = m_wake[0]] {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents != 0)
                return;
            bool broken = false;
            // m_events is this thread's alone until it is joined.
            const QList<SwayIpc::Message> messages = m_events->readAvailable(broken);
            const double now = Clock::current().uptime();
            QList<Arrival> arrivals;
            for (const SwayIpc::Message& message : messages)
                if (message.type == SwayIpc::bindingEvent)
                    if (const auto word = SwayIpc::nopWordOfBinding(message.payload))
                        arrivals.append({*word, now});
            if (broken)
                arrivals.append({std::nullopt, now});
            if (!arrivals.isEmpty()) {
                {
                    const std::lock_guard lock(m_arrivedLock);
                    m_arrived.append(arrivals);
                }
                QMetaObject::invokeMethod(this, &WaylandKeySource::readArrived, Qt::QueuedConnection);
            }
            if (broken)
                return;
        }
    });
}

void WaylandKeySource::stopReader()
{
    if (m_reader.joinable()) {
        const char end = 1;
        while (::write(m_wake[1], &end, 1) < 0 && errno == EINTR) {
        }
        m_reader.join();
    }
    for (int& fd : m_wake)
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
    const std::lock_guard lock(m_arrivedLock);
    m_arrived.clear();
}

void WaylandKeySource::readPending()
{
    readArrived();
}

void WaylandKeySource::readArrived()
{
    QList<Arrival> arrived;
    {
        const std::lock_guard lock(m_arrivedLock);
        arrived.swap(m_arrived);
    }
    for (const Arrival& arrival : arrived) {
        if (!arrival.word) {
            compositorGone();
            return;
        }
        handleWord(*arrival.word, arrival.time);
    }
}

void WaylandKeySource::compositorGone()
{
    Log::error(QStringLiteral("sway IPC closed: the compositor is gone"));
    stopReader();
    m_events.reset();
    m_sway.reset();
    m_boundKey.clear();
    m_live.clear();
    writeRecord();
    m_escapeBound = false;
    if (onCompositorGone)
        onCompositorGone();
}

void WaylandKeySource::handleWord(const QString& word, double time)
{
    if (word == downWord) {
        // sway fires a press only once per press: a press while we think the key is down means
        // its release was never reported (see tovik-tap), and this press is the user's way out.
        if (m_down && m_releaseLost) {
            triggerMoved(false, time);
            return;
        }
        if (m_down)
            triggerMoved(false, time);
        triggerMoved(true, time);
    } else if (word == upWord) {
        triggerMoved(false, time);
    } else if (word == tapWord) {
        // sway fires a release binding only when its key was the last one pressed: after this
        // tap the trigger's release will never come, so the next press ends the hold.
        if (m_down && !m_releaseLost) {
            m_releaseLost = true;
            Log::info(QStringLiteral("sway: a key was tapped during the hold; press the trigger again to finish"));
            if (onReleaseLost)
                onReleaseLost();
        }
    } else if (word == escapeWord && m_onEvent) {
        KeyEvent event;
        event.kind = KeyEventKind::KeyDown;
        event.keySym = KeySyms::Escape;
        event.time = time;
        m_onEvent(event);
        // Escape pressed during the hold took the trigger's release with it: the hold is over.
        if (m_down)
            triggerMoved(false, time);
    }
}

void WaylandKeySource::trigger(TriggerCommand command, std::optional<double> pressedAt)
{
    const double now = Clock::current().uptime();
    if (m_running)
        triggerMoved(downAfter(command, m_down), std::min(pressedAt.value_or(now), now));
}

void WaylandKeySource::triggerMoved(bool down, double time)
{
    if (down == m_down || m_triggerSym == 0)
        return;
    m_down = down;
    m_releaseLost = false;
    if (!m_onEvent)
        return;
    KeyEvent event = triggerEvent(m_triggerSym, down);
    event.time = time;
    m_onEvent(event);
    // Taps are watched only while the key is held, so the keys are the user's otherwise. After
    // the event: the first sample waits on nothing.
    if (!m_boundKey.isEmpty()) {
        if (down)
            bind(tapBindCommands(m_boundKey));
        else
            unbind(tapBindCommands(m_boundKey));
    }
}

} // namespace tovik::platform
