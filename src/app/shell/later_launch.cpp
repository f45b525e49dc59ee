#include "app/shell/later_launch.h"

#include "app/settings/launch_at_login.h"
#include "core/lock/single_instance.h"

namespace tovik {

HandedLaunch handedLaunch(const LaunchOptions& options, double uptime)
{
    HandedLaunch handed;
    handed.links = options.links;
    handed.arguments = options.sectionArguments();
    const bool atLogin = LaunchAtLogin::launchedAtLogin(options.launchedAtLogin, uptime);
    handed.showWindow = !atLogin && !options.afterUpdate && handed.links.isEmpty() && handed.arguments.isEmpty();
    return handed;
}

bool handToRunningCopy(const LaunchOptions& options)
{
    const HandedLaunch handed = handedLaunch(options, LaunchAtLogin::systemUptime());
    return SingleInstance::shared().handOverToRunningCopy(handed.showWindow, handed.links, handed.arguments);
}

} // namespace tovik
