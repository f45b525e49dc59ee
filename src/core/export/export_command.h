#pragma once

#include <QStringList>

namespace tovik::DataExporter {

// "--export-data <folder>": exports all local data into a new folder inside <folder>
// (a relative path is taken from the working directory), without the server's part.
// Prints nothing on success and returns 0; on failure prints "Export failed: " and the
// error to standard output and returns 1. Runs the event loop of the application object
// that must exist until the export is done.
int runFromCommandLine(const QStringList& arguments);

} // namespace tovik::DataExporter
