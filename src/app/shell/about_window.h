#pragma once

#include "ui/view/view.h"

#include <QString>

namespace tovik {

// The "About Tovik" window: the mark, the name and the version, drawn in the calm look
// of the main window. One at a time: asked again, the open one comes forward.
namespace AboutWindow {

// "Version 1.0.0 (42)": the release and, in brackets, the build.
QString versionLine();
// Under the version for a copy the system's package manager installed (under /usr), which
// never updates itself.
QString packageLine();
ui::View AboutView();
ui::View AboutView(bool packageManaged);
void show();

} // namespace AboutWindow

} // namespace tovik
