#pragma once

#include <QStringList>

// The "--analyze-voice" switch: one line of voice statistics per WAV file.
namespace tovik::VoiceReport {

// The line for one file argument: its statistics, or the argument followed by
// ": no reading" when the file is no regular file of at most 256 MB, no 16 kHz mono WAV
// file, or holds no speech. Control characters in a name are written as a backslash, "u"
// and four hex digits, so that each argument gives exactly one line.
QString line(const QString& argument);
// Prints the line of every argument after the first "--analyze-voice"; returns 0.
int runFromCommandLine(const QStringList& arguments);

} // namespace tovik::VoiceReport
