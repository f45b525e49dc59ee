#pragma once

#include "app/insertion/waiter.h"
#include "platform/linux/linux_services.h"
#include "platform/linux/logind_wake_watch.h"

#include <QString>

#include <functional>
#include <memory>

namespace tovik {

class DictationController;

// The application's start: the move into the applications folder when needed, one copy per user, the desktop's services, the dictation
// controller over them and the wake watch that resets its warm connections.
class AppDelegate {
public:
    AppDelegate();
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // False when another copy already runs for this user (the process should end).
    bool launch();

    // What a later launch hands over: a request to show the main window, and a "tovik:"
    // link it was opened with. The shell sets them.
    std::function<void()> showMainWindow;
    std::function<void(const QString& link)> openLink;

private:
    platform::LinuxServices m_services;
    ClockWaiter m_waiter;
    std::unique_ptr<DictationController> m_controller;
    std::unique_ptr<platform::LogindWakeWatch> m_wake;
};

} // namespace tovik
