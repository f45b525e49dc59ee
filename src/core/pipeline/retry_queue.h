#pragma once

#include <QStringList>

namespace tovik {

// The queue of dictations whose audio failed to transcribe, kept as a WAV file and a
// JSON sidecar each in the support folder's "failed-audio". So far only the listing the
// data export reads; the retrying itself belongs to the dictation pipeline.
class RetryQueue {
public:
    // The folder of the queued files.
    static QString folder();
    // Its files whose extension is "wav" or "json", as sorted absolute paths; empty
    // when the folder cannot be listed. Never fails.
    static QStringList files();
};

} // namespace tovik
