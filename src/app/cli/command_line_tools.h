#pragma once

#include <QStringList>

#include <optional>

namespace tovik {

// The switches that do their job and end the process without starting the application
// ("--render-home", "--export-data", "--analyze-voice", ...). Each tool gets the kind of
// application object it needs (a tool without windows runs with no display at all).
// Returns the exit status when one of them was given, none otherwise.
std::optional<int> runCommandLineTool(int& argc, char** argv);

// The tool switches in the order they are tested: the first one present wins, so
// "--render-home --click-test" draws the home page and runs no self-test.
const QStringList& toolSwitches();
// The switch of the tool that runs for these arguments (program path first), if any.
std::optional<QString> chosenTool(const QStringList& arguments);

} // namespace tovik
