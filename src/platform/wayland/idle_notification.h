#pragma once

#include <chrono>
#include <memory>
#include <optional>

struct ext_idle_notification_v1;
struct org_kde_kwin_idle_timeout;

namespace tovik::platform {

class WaylandConnection;

// The compositor's word on the user's idle time: it says when `step` has gone by without
// input on the seat ("idled") and when input came again ("resumed"). Until the first, the
// user counts as present. Speaks the standard notifier where the compositor offers it, else
// KDE's older one; events are handled with the connection's others, on the main thread.
class IdleNotification {
public:
    // None when the compositor offers neither protocol or the connection has no seat.
    static std::unique_ptr<IdleNotification> make(std::shared_ptr<WaylandConnection> connection,
                                                  std::chrono::milliseconds step);
    ~IdleNotification();
    IdleNotification(const IdleNotification&) = delete;
    IdleNotification& operator=(const IdleNotification&) = delete;

    // 0 while the user is active or has been idle less than the step.
    double secondsSinceInput() const;

    struct Events; // what the protocols' listeners reach

private:
    IdleNotification(std::shared_ptr<WaylandConnection> connection, std::chrono::milliseconds step);

    std::shared_ptr<WaylandConnection> m_connection;
    std::chrono::milliseconds m_step;
    ext_idle_notification_v1* m_notification = nullptr;
    org_kde_kwin_idle_timeout* m_kdeTimeout = nullptr;
    // When the last input came, as told by the idled event; none while the user is active.
    std::optional<std::chrono::steady_clock::time_point> m_idleSince;
};

} // namespace tovik::platform
