#include "app/probe/screen_probe_main.h"

#include "app/probe/screen_probe.h"
#include "core/concurrency/clock.h"
#include "platform/linux/atspi_accessibility.h"
#include "platform/linux/ewmh_workspace.h"
#include "platform/linux/x11_display.h"

#include <QThread>
#include <cmath>
#include <cstdio>

namespace tovik {

int runScreenProbe(const QStringList& arguments)
{
    platform::AtspiAccessibility accessibility;
    platform::EwmhWorkspace workspace(platform::X11Display::open());
    const ScreenProbe::Environment env{
        accessibility,
        workspace,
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
