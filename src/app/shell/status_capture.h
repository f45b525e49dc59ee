#pragma once

#include "platform/workspace/workspace.h"

#include <QString>
#include <functional>
#include <optional>

namespace tovik {

namespace ScreenProbe {
struct Environment;
}

// "Capture What Tovik Sees in 5 Seconds": gives the user five seconds to bring another
// application to the front, then writes what the screen reading sees of it into a file and
// shows that file. Runs away from the main thread; a failure is only logged.
namespace StatusCapture {

inline constexpr double delay = 5.0;

struct Hooks {
    // Off the main thread: the front application now, and the capture of it (the written
    // file's path; throws Error on failure).
    std::function<std::optional<platform::RunningApp>()> frontmost;
    std::function<QString(const platform::RunningApp& app)> capture;
    // On the main thread, with the written file: a short sound and the file shown selected.
    std::function<void(const QString& path)> announce;
};

// Returns at once; the capture follows `delay` seconds later on the current clock.
void start(Hooks hooks);

// The desktop's: the screen probe into its default folder, a beep, and the file browser
// showing the file (its folder where no file browser takes the request). The environment
// must outlive the capture.
Hooks desktopHooks(const ScreenProbe::Environment& env);

} // namespace StatusCapture

} // namespace tovik
