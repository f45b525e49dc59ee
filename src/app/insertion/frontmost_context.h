#pragma once

#include <QString>
#include <optional>

namespace tovik {

namespace platform {
class Workspace;
}

// The front application at dictation time.
struct AppContext {
    std::optional<QString> bundleID;
    std::optional<QString> appName;
    std::optional<QString> windowTitle;

    bool isEmpty() const { return !bundleID && !appName && !windowTitle; }
    bool operator==(const AppContext&) const = default;
};

namespace FrontmostContext {

// The front application's identifier and name, and (only with context awareness on)
// the title of its active window.
AppContext capture(platform::Workspace& workspace, bool contextAwareness);

} // namespace FrontmostContext

} // namespace tovik
