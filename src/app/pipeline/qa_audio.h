#pragma once

#include "core/audio/pcm.h"

#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace tovik {

namespace QAHarness {
// The folder of recorded audio fed instead of the microphone while a QA run is on
// (a QA defaults suite and TOVIK_QA_AUDIO_DIR set and not blank); none otherwise.
std::optional<QString> audioDirectory(const QProcessEnvironment& env);
} // namespace QAHarness

// The recordings waiting in a QA audio folder: "next.txt" names the next one.
class QAAudioQueue {
public:
    explicit QAAudioQueue(QString directory);

    const QString& directory() const { return m_directory; }
    // The next recording named in "next.txt" (then removed), noted with a time stamp in
    // "consumed.log"; none when nothing is queued. A leading "~" is the home folder, a
    // relative path lies in the folder.
    std::optional<QString> takeNext();
    // Queues a recording for the next start of listening, replacing one still waiting.
    // Written aside and moved into place, so a reader never sees half a path. The
    // file system's error text on failure.
    std::optional<QString> enqueue(const QString& path) const;
    // Drops the waiting recording, if any.
    void clear() const;

private:
    QString m_directory;
};

// Hands out recorded samples at the pace of real time.
struct QAAudioPacer {
    double sampleRate = PCM::sampleRate;
    qint64 delivered = 0;

    // The samples newly due after `elapsed` seconds; counts them as delivered.
    qint64 due(double elapsed);
};

} // namespace tovik
