#pragma once

#include <QStringList>

namespace tovik::EvalStore {

// The personal test-recording set: "eval" in the support folder, with each recording's
// WAV file and JSON description in "clips". So far only the listing the data export reads.
QString clipsFolder();

// The clips' files whose extension is "json" or "wav", as sorted absolute paths; empty
// when the folder is missing or cannot be listed. Never fails.
QStringList files();

} // namespace tovik::EvalStore
