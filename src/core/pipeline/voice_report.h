#pragma once

#include <QStringList>

// The "--analyze-voice" switch: one line of voice statistics per WAV file.
namespace tovik::VoiceReport {

// The line for one file argument: its statistics, or the argument followed by
// ": no reading" when the file cannot be read, is no 16 kHz WAV file or holds no speech.
QString line(const QString& argument);
// Prints the line of every argument after the first "--analyze-voice"; returns 0.
int runFromCommandLine(const QStringList& arguments);

} // namespace tovik::VoiceReport
