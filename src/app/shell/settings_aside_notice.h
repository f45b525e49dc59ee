#pragma once

#include "app/notices/notice.h"

#include <QStringList>

namespace tovik {

// The program's settings file could not be read at start: it was kept aside and the program
// runs on its defaults. This start is then no first run (the user had settings), and a
// notice says where the old file is.
namespace SettingsAsideNotice {

// The copies kept of the application's settings file in this run.
QStringList copies();
// The notice for the newest copy.
Notice notice(const QString& copy);

} // namespace SettingsAsideNotice

} // namespace tovik
