#pragma once

#include <QString>
#include <cstdint>

// The copy of the program that runs now. Everything is read once, at first use: a swap
// that replaces the folder on disk does not change what this process reports.
namespace tovik::RunningCopy {

// The executable's own path.
QString executablePath();
// The installed folder ("…/Tovik.app") when the executable lies at its bin/tovik; in a
// build folder, the executable's folder.
QString bundlePath();
// Whether the program runs from an installed folder.
bool isBundle();
// The build in the folder's file list; in a build folder, the build number compiled in.
int64_t build();
// "com.kelm.tovik".
QString bundleID();

} // namespace tovik::RunningCopy
