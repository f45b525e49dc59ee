#pragma once

#include "core/cleanup/app_context.h"

namespace tovik {

namespace platform {
class Workspace;
}

namespace FrontmostContext {

// The front application's identifier and name, and (only with context awareness on)
// the title of its active window.
AppContext capture(platform::Workspace& workspace, bool contextAwareness);

} // namespace FrontmostContext

} // namespace tovik
