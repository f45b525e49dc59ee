#include "app/pipeline/key_monitor.h"

#include "app/insertion/keyboard_layout.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "platform/keys/trigger_keys.h"
#include "core/concurrency/main_thread.h"

namespace tovik {

using platform::KeyEventKind;
using platform::KeyModifier;
using platform::KeyModifiers;
namespace KeySyms = platform::KeySyms;

KeyMonitor::KeyMonitor(platform::GlobalKeySource& source)
    : triggerKey(TovikSettings::triggerKey())
    , m_source(source)
{
}

KeyMonitor::~KeyMonitor()
{
    m_retry.invalidate();
    m_source.setOnEvent({});
}

bool KeyMonitor::createTap()
{
    m_source.setOnEvent([this](const platform::KeyEvent& event) { handle(event); });
    if (!m_source.start()) {
        m_source.setOnEvent({});
        return false;
    }
    m_running = true;
    m_listenOnly = m_source.isListenOnly();
    Log::info(QStringLiteral("Event tap running (") + (m_listenOnly ? QStringLiteral("listen-only") : QStringLiteral("active"))
              + QStringLiteral("), trigger=") + rawValue(triggerKey));
    updateEscapeGrab();
    return true;
}

void KeyMonitor::start()
{
    MainThread::assertCurrent("KeyMonitor::start");
    if (m_running)
        return;
    if (createTap())
        return;
    Log::info(QStringLiteral("Event tap unavailable (permissions?). Retrying every 2 s."));
    m_retry.invalidate();
    m_retry = MainTimer::repeating(2.0, [this] {
        if (m_running || createTap())
            m_retry.invalidate();
    });
}

void KeyMonitor::restart()
{
    m_source.setEscapeGrabbed(false);
    m_source.stop();
    m_source.setOnEvent({});
    m_running = false;
    start();
}

void KeyMonitor::updateEscapeGrab()
{
    const bool wanted = m_running && !m_listenOnly && isSessionLive && isSessionLive();
    if (m_source.isEscapeGrabbed() != wanted)
        m_source.setEscapeGrabbed(wanted);
}

void KeyMonitor::readPending()
{
    if (m_running)
        m_source.readPending();
}

void KeyMonitor::setTriggerKey(TriggerKey key)
{
    if (key == triggerKey)
        return;
    triggerKey = key;
    triggerIsDown = false;
    if (m_running)
        m_source.triggerChanged();
}

bool KeyMonitor::isTriggerSym(quint32 keySym) const
{
    return platform::TriggerKeys::isTriggerKey(rawValue(triggerKey), keySym);
}

bool KeyMonitor::triggerHeld(KeyModifiers modifiers) const
{
    return platform::TriggerKeys::isHeld(rawValue(triggerKey), modifiers);
}

void KeyMonitor::report(const KeyEvent& event)
{
    if (onEvent)
        onEvent(event);
}

void KeyMonitor::handle(const platform::KeyEvent& event)
{
    MainThread::assertCurrent("KeyMonitor::handle");
    if (event.kind == KeyEventKind::FlagsChanged) {
        // Modifier changes are reported whoever made them, and never swallowed.
        const bool control = event.modifiers.testFlag(KeyModifier::Control);
        if (control != controlIsDown) {
            controlIsDown = control;
            report(KeyEvent::control(control, event.time));
        }
        if (isTriggerSym(event.keySym)) {
            const bool down = triggerHeld(event.modifiers);
            if (down != triggerIsDown) {
                triggerIsDown = down;
                report(KeyEvent::of(down ? KeyEvent::Kind::triggerDown : KeyEvent::Kind::triggerUp, event.time));
            }
        }
        return;
    }
    if (event.synthetic || event.kind == KeyEventKind::KeyUp)
        return;

    // Key down.
    if (event.keySym == KeySyms::Escape) {
        if (isSessionLive && isSessionLive() && !m_listenOnly)
            report(KeyEvent::of(KeyEvent::Kind::escape, event.time));
        return;
    }
    // Control stands for the Mac's Command key in the shortcuts watched here.
    if (event.modifiers.testFlag(KeyModifier::Control)) {
        if (!event.isRepeat) {
            const double handled = Clock::current().uptime();
            std::optional<CopyPresses::Key> key;
            if (event.keyCode == KeyboardLayout::keyCode(QStringLiteral("c")))
                key = CopyPresses::Copy{event.time, handled};
            else if (event.keyCode == KeyboardLayout::keyCode(QStringLiteral("x")))
                key = CopyPresses::Cut{};
            if (key && !copyPresses.pressed(*key))
                return; // the echo of the program's own copy
        }
        const KeyModifiers chord = event.modifiers & (KeyModifier::Shift | KeyModifier::Control | KeyModifier::Alt);
        if (event.modifiers.testFlag(KeyModifier::Super) && chord == KeyModifiers(KeyModifier::Control)
            && event.keyCode == KeyboardLayout::keyCode(QStringLiteral("v")) && !m_listenOnly) {
            if (!event.isRepeat)
                report(KeyEvent::of(KeyEvent::Kind::pasteLast, event.time));
            return;
        }
    }
    if (isTriggerSym(event.keySym) || event.isRepeat)
        return;
    report(KeyEvent::of(KeyEvent::Kind::otherKeyDown, event.time));
}

QString KeyMonitor::describe(const KeyEvent& event)
{
    switch (event.kind) {
    case KeyEvent::Kind::control:
        return event.down ? QStringLiteral("control(down: true)") : QStringLiteral("control(down: false)");
    case KeyEvent::Kind::triggerDown:
        return QStringLiteral("triggerDown");
    case KeyEvent::Kind::triggerUp:
        return QStringLiteral("triggerUp");
    case KeyEvent::Kind::otherKeyDown:
        return QStringLiteral("otherKeyDown");
    case KeyEvent::Kind::escape:
        return QStringLiteral("escape");
    case KeyEvent::Kind::pasteLast:
        return QStringLiteral("pasteLast");
    }
    return {};
}

} // namespace tovik
