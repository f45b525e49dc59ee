#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace tovik::QAHarness {

// The defaults-suite name of an active QA run, or nothing. A run is active when
// TOVIK_DEFAULTS_SUITE starts with "com.kelm.tovik.qa-" (and holds more than that)
// and TOVIK_QA_AUDIO_DIR is set to something other than spaces and tabs.
std::optional<QString> suite(const QProcessEnvironment& env);

// The suite name as one file or folder name: it comes from the environment, and a "/"
// in it must not lead out of the support folder.
QString fileSafe(const QString& suite);

} // namespace tovik::QAHarness
