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
// Every switch the program knows, tools and launch switches, in the table's order; and
// those of them (not tools) that take the argument after them as their value.
const QStringList& knownSwitches();
const QStringList& switchesWithValue();
// What "--help" prints: one line for each switch of the table, with its value and use.
QString usageText();
// The line that refuses "--section" followed by a name that is no section and not
// "settings", listing the sections; none when the section is known or not given.
std::optional<QString> sectionProblem(const QStringList& arguments);
// The switch of the tool that runs for these arguments (program path first), if any.
std::optional<QString> chosenTool(const QStringList& arguments);

} // namespace tovik
