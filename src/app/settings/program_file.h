#pragma once

#include <QString>

namespace tovik::ProgramFile {

// The file a desktop entry or shortcut runs to start Tovik again. Run from an AppImage, the
// running executable lies in the image's mount, which is gone once the program quits: the image
// itself ($APPIMAGE) is named instead, but only while the running file is inside the image's own
// mount ($APPDIR), so a stray variable never redirects us. Otherwise the running file.
// `exists` says whether a file is there (a seam for tests).
QString forRelaunch(const QString& running, const QString& appImage, const QString& appDir, bool (*exists)(const QString&));

// The same for this process: its own executable and its environment.
QString own();

} // namespace tovik::ProgramFile
