#pragma once

#include "ui/view/view.h"

#include <QString>

namespace tovik {

// The "About Tovik" window: the mark, the name and the version, drawn in the calm look
// of the main window. One at a time: asked again, the open one comes forward.
namespace AboutWindow {

// "Version 1.0.0 (42)": the release and, in brackets, the build.
QString versionLine();
ui::View AboutView();
void show();

} // namespace AboutWindow

} // namespace tovik
