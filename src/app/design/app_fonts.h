#pragma once

#include <QString>
#include <QStringList>

namespace tovik::design {

// Registers the application's own font files (its marks face, built in; Geist Mono, fetched by the setup into the
// build's font folder, installed with the package) for this process; Inter and EB Garamond
// come from the system. Returns how many files loaded; safe to call more than once.
int registerAppFonts();
// The program's own face of marks only, once; registerAppFonts() registers it too.
bool registerMarksFont();
// The folders looked in, in order, for the program in its own folder.
QStringList appFontFolders();
// For a program in programFolder: an installed copy (programFolder/../share/tovik/fonts
// exists, as for /usr/bin/tovik) reads that folder alone, so a build folder on the same
// machine never adds its faces a second time; a built one reads the build's font folder and
// the one beside it.
QStringList appFontFolders(const QString& programFolder);

} // namespace tovik::design
