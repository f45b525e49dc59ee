#pragma once

#include <QByteArray>
#include <QList>

namespace tovik::STTProviderKit {

// Cuts the PCM handed to a stream into pieces of exactly chunkBytes bytes.
struct Chunker {
    // At least 1; streams use twice a sample count, so every piece is whole samples.
    qsizetype chunkBytes = 3200;
    // What has not been handed out yet; always shorter than chunkBytes between calls.
    QByteArray buffer;

    // The complete pieces now available, in order; each is a copy of its bytes.
    QList<QByteArray> append(const QByteArray& pcm);
    // What is left, cut to whole samples; empties the buffer.
    QByteArray flush();

    bool operator==(const Chunker&) const = default;
};

// Decides after each piece sent whether the stream should ask the server to commit the
// audio since the last commit: at maxSegment seconds whatever the signal, or from
// minSegment seconds on at the end of a quiet run of minQuiet seconds. The stream resets
// the two state fields whenever it commits.
struct SilenceCommitPlanner {
    double minSegment = 0;
    double maxSegment = 0;
    // A piece strictly below this RMS level is quiet.
    float quietDBFS = 0;
    double minQuiet = 0;
    double secondsSinceCommit = 0;
    double quietRun = 0;

    bool shouldCommit(const QByteArray& piece, int sampleRate);

    bool operator==(const SilenceCommitPlanner&) const = default;
};

} // namespace tovik::STTProviderKit
