#include "platform/wayland/idle_notification.h"

#include "platform/wayland/wayland_connection.h"

#include "ext-idle-notify-v1-client.h"
#include "kde-idle-client.h"

#include <wayland-client.h>

namespace tovik::platform {

struct IdleNotification::Events {
    static void idled(IdleNotification* self)
    {
        // The compositor sends it `step` after the last input.
        self->m_idleSince = std::chrono::steady_clock::now() - self->m_step;
    }
    static void resumed(IdleNotification* self) { self->m_idleSince.reset(); }

    static void extIdled(void* data, ext_idle_notification_v1*) { idled(static_cast<IdleNotification*>(data)); }
    static void extResumed(void* data, ext_idle_notification_v1*) { resumed(static_cast<IdleNotification*>(data)); }
    static void kdeIdled(void* data, org_kde_kwin_idle_timeout*) { idled(static_cast<IdleNotification*>(data)); }
    static void kdeResumed(void* data, org_kde_kwin_idle_timeout*) { resumed(static_cast<IdleNotification*>(data)); }
};

std::unique_ptr<IdleNotification> IdleNotification::make(std::shared_ptr<WaylandConnection> connection,
                                                         std::chrono::milliseconds step)
{
    if (!connection || !connection->seat() || (!connection->idleNotifier() && !connection->kdeIdle()))
        return nullptr;
    return std::unique_ptr<IdleNotification>(new IdleNotification(std::move(connection), step));
}

IdleNotification::IdleNotification(std::shared_ptr<WaylandConnection> connection, std::chrono::milliseconds step)
    : m_connection(std::move(connection))
    , m_step(step)
{
    const auto timeout = uint32_t(step.count());
    if (auto* notifier = m_connection->idleNotifier()) {
        m_notification = ext_idle_notifier_v1_get_idle_notification(notifier, timeout, m_connection->seat());
        static const ext_idle_notification_v1_listener listener{&Events::extIdled, &Events::extResumed};
        ext_idle_notification_v1_add_listener(m_notification, &listener, this);
    } else {
        m_kdeTimeout = org_kde_kwin_idle_get_idle_timeout(m_connection->kdeIdle(), m_connection->seat(), timeout);
        static const org_kde_kwin_idle_timeout_listener listener{&Events::kdeIdled, &Events::kdeResumed};
        org_kde_kwin_idle_timeout_add_listener(m_kdeTimeout, &listener, this);
    }
    m_connection->flush();
}

IdleNotification::~IdleNotification()
{
    if (m_notification)
        ext_idle_notification_v1_destroy(m_notification);
    if (m_kdeTimeout)
        org_kde_kwin_idle_timeout_release(m_kdeTimeout);
    m_connection->flush();
}

double IdleNotification::secondsSinceInput() const
{
    // What the compositor sent since the main loop last looked.
    m_connection->readPending();
    if (!m_idleSince || m_connection->isGone())
        return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - *m_idleSince).count();
}

} // namespace tovik::platform
