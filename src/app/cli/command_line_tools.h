#pragma once

#include <QStringList>
#include <optional>

namespace tovik {

// The switches that do their job and end the process without starting the application
// ("--export-data", "--screen-probe", "--analyze-voice", ...). Returns the exit status when
// one of them was given, none otherwise.
std::optional<int> runCommandLineTool(const QStringList& arguments);

} // namespace tovik
