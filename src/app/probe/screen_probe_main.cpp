#include "app/probe/screen_probe_main.h"

#include "app/probe/screen_probe.h"
#include "core/concurrency/clock.h"
#include "platform/linux/atspi_accessibility.h"
#include "platform/linux/ewmh_workspace.h"
#include "platform/linux/x11_display.h"
#include "platform/wayland/sway_workspace.h"

#include <QThread>
#include <cmath>
#include <cstdio>
#include <memory>

namespace tovik {

int runScreenProbe(const QStringList& arguments)
{
    platform::AtspiAccessibility accessibility;
    // On sway the front window comes from its tree: XWayland's EWMH sees only X windows.
    const QString sway = qEnvironmentVariable("SWAYSOCK");
    std::unique_ptr<platform::Workspace> workspace;
    if (!sway.isEmpty() && !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty())
        workspace = std::make_unique<platform::SwayWorkspace>(sway);
    else
        workspace = std::make_unique<platform::EwmhWorkspace>(platform::X11Display::open());
    const ScreenProbe::Environment env{
        accessibility,
        *workspace,
        [] { return Clock::current().uptime(); },
        [] { return Clock::current().now(); },
        [](double seconds) { QThread::usleep(static_cast<unsigned long>(std::llround(seconds * 1e6))); },
        [](const QString& line) {
            const QByteArray bytes = line.toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        },
    };
    return ScreenProbe::runFromCommandLine(env, arguments);
}

} // namespace tovik
