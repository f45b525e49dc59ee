#pragma once

#include <QStringList>

namespace tovik::design {

// Registers the application's own font files (Geist Mono, fetched by the setup into the
// build's font folder) for this process; Inter and EB Garamond come from the system.
// Returns how many files loaded; safe to call more than once.
int registerAppFonts();
// The folders looked in, in order.
QStringList appFontFolders();

} // namespace tovik::design
