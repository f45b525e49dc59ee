#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace tovik {

namespace QAHarness {
// The folder name as given, or "qa/<suite>/<name>" while a QA run is on, so that QA runs
// keep their recordings apart.
QString supportSubfolder(const QString& name, const QProcessEnvironment& env);
} // namespace QAHarness

// The folders of recordings under the support folder: "audio" (audio the user keeps with
// each dictation) and "failed-audio" (the retry queue).
namespace AudioArchive {
// The folder, made (with its parents) when missing; a failure to make it is left to the
// file operations that follow.
QString directory(const QString& name);
} // namespace AudioArchive

} // namespace tovik
