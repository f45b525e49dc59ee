#pragma once

#include <functional>

namespace tovik::platform {

// Tells when the machine wakes from sleep: logind's PrepareForSleep signal with false, on
// the system bus. Without a system bus (or logind) it never fires. Main thread only; the
// callback runs on the main thread.
class LogindWakeWatch {
public:
    explicit LogindWakeWatch(std::function<void()> onWake);
    ~LogindWakeWatch();
    LogindWakeWatch(const LogindWakeWatch&) = delete;
    LogindWakeWatch& operator=(const LogindWakeWatch&) = delete;

    struct Subscription; // what the bus's callback gets

private:
    Subscription* m_subscription = nullptr;
};

} // namespace tovik::platform
