#include "app/insertion/frontmost_context.h"

#include "platform/workspace/workspace.h"

namespace tovik::FrontmostContext {

AppContext capture(platform::Workspace& workspace, bool contextAwareness)
{
    const auto app = workspace.frontmost();
    if (!app)
        return {};
    AppContext context{app->bundleID, app->name, std::nullopt};
    if (contextAwareness)
        context.windowTitle = workspace.frontWindowTitle();
    return context;
}

} // namespace tovik::FrontmostContext
