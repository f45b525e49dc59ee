#pragma once

#include "app/insertion/waiter.h"
#include "platform/linux/linux_services.h"
#include "platform/linux/logind_wake_watch.h"

#include <memory>

namespace tovik {

class DictationController;
class InstanceLock;

// The application's start: one copy per user, the desktop's services, the dictation
// controller over them and the wake watch that resets its warm connections.
class AppDelegate {
public:
    AppDelegate();
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // False when another copy already runs for this user (the process should end).
    bool launch();

private:
    std::unique_ptr<InstanceLock> m_lock;
    platform::LinuxServices m_services;
    ClockWaiter m_waiter;
    std::unique_ptr<DictationController> m_controller;
    std::unique_ptr<platform::LogindWakeWatch> m_wake;
};

} // namespace tovik
