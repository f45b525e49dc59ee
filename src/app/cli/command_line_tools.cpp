#include "app/cli/command_line_tools.h"

#include <functional>

namespace tovik {

namespace {

struct Tool {
    QString flag;
    // Gets every argument (the program name first) and returns the exit status.
    std::function<int(const QStringList&)> run;
};

// One row per switch; the first switch found among the arguments wins.
const std::vector<Tool>& tools()
{
    static const std::vector<Tool> table = {
    };
    return table;
}

} // namespace

std::optional<int> runCommandLineTool(const QStringList& arguments)
{
    for (const Tool& tool : tools()) {
        if (arguments.contains(tool.flag))
            return tool.run(arguments);
    }
    return std::nullopt;
}

} // namespace tovik
