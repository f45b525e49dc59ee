#pragma once

#include <QDir>
#include <QStringList>
#include <functional>

namespace tovik::render {

// A render set: writes its files into the folder and prints its closing line.
using RenderSet = std::function<void(const QDir& folder)>;

struct RenderSwitch {
    const char* flag;
    RenderSet run; // empty: the set is not built yet
};

// A set that cannot draw sets a non-zero status here; the switch then ends with it.
int& renderExitStatus();
// A set whose filter kept no file sets this: a run that was asked for nothing and wrote
// nothing ends normally.
bool& renderAskedForNothing();

// Every render switch in the order in which the first one found wins.
const std::vector<RenderSwitch>& renderSwitches();

// Runs the render set of a switch with the argument after its first occurrence as the
// folder. A set that is not built, or a missing folder, is said on standard error and
// ends with status 2.
int runRenderSwitch(const char* flag, const QStringList& arguments);

} // namespace tovik::render
