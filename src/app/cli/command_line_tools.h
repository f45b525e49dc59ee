#pragma once

#include <optional>

namespace tovik {

// The switches that do their job and end the process without starting the application
// ("--export-data", "--screen-probe", "--analyze-voice", ...). Each tool gets the kind of
// application object it needs (a tool without windows runs with no display at all).
// Returns the exit status when one of them was given, none otherwise.
std::optional<int> runCommandLineTool(int& argc, char** argv);

} // namespace tovik
