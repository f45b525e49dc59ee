#include "platform/wayland/portal_key_sender.h"

#include "platform/wayland/portal_request.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <chrono>

namespace tovik::platform {

namespace {

// A portal that does not answer in this time holds the next key no longer.
constexpr int answerTimeoutMs = 1000;

} // namespace

PortalKeySender::PortalKeySender(QDBusConnection bus)
    : m_bus(std::move(bus))
    , m_thread([this] { run(); })
{
}

PortalKeySender::~PortalKeySender()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PortalKeySender::queue(const QString& session, const QList<Step>& steps)
{
    {
        const std::lock_guard lock(m_mutex);
        for (const Step& step : steps)
            m_steps.push_back({session, step});
    }
    m_wake.notify_all();
}

void PortalKeySender::clear()
{
    const std::lock_guard lock(m_mutex);
    m_steps.clear();
}

bool PortalKeySender::busy() const
{
    const std::lock_guard lock(m_mutex);
    return m_sending || !m_steps.empty();
}

void PortalKeySender::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_ending || !m_steps.empty(); });
        if (m_steps.empty())
            return;
        const Queued next = m_steps.front();
        m_steps.pop_front();
        const std::pair key{next.step.keysym, next.step.value};
        // At the end only the keys that went down are let go: the rest of a text is not typed.
        if (m_ending && (next.step.down || !m_down.contains(key)))
            continue;
        if (next.step.down)
            m_down.insert(key);
        else
            m_down.erase(key);
        m_sending = true;
        lock.unlock();
        send(next);
        lock.lock();
        if (next.step.pauseAfterMs > 0 && !m_steps.empty())
            m_wake.wait_for(lock, std::chrono::milliseconds(next.step.pauseAfterMs), [this] { return m_ending; });
        m_sending = false;
    }
}

void PortalKeySender::send(const Queued& queued)
{
    const Step& step = queued.step;
    QDBusMessage message = QDBusMessage::createMethodCall(
        Portal::service, Portal::path, Portal::remoteDesktop,
        step.keysym ? QStringLiteral("NotifyKeyboardKeysym") : QStringLiteral("NotifyKeyboardKeycode"));
    message << QVariant::fromValue(QDBusObjectPath(queued.session)) << QVariantMap() << int(step.value) << uint(step.down ? 1 : 0);
    // The answer is waited for only to keep the order; what it says changes nothing.
    m_bus.call(message, QDBus::Block, answerTimeoutMs);
}

} // namespace tovik::platform
