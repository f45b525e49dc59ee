#include "core/providers/stt_kit_audio.h"

#include "core/audio/pcm.h"

namespace tovik::STTProviderKit {

QList<QByteArray> Chunker::append(const QByteArray& pcm)
{
    buffer.append(pcm);
    QList<QByteArray> pieces;
    qsizetype used = 0;
    while (buffer.size() - used >= chunkBytes) {
        pieces.append(buffer.mid(used, chunkBytes));
        used += chunkBytes;
    }
    if (used > 0)
        buffer.remove(0, used);
    return pieces;
}

QByteArray Chunker::flush()
{
    QByteArray rest = buffer.left(buffer.size() / 2 * 2);
    buffer.clear();
    return rest;
}

bool SilenceCommitPlanner::shouldCommit(const QByteArray& piece, int sampleRate)
{
    const double seconds = double(piece.size() / 2) / double(sampleRate);
    secondsSinceCommit += seconds;
    const auto samples = PCM::floats(piece);
    if (PCM::rmsDB(samples) < quietDBFS)
        quietRun += seconds;
    else
        quietRun = 0;
    if (maxSegment <= secondsSinceCommit)
        return true;
    if (minSegment <= secondsSinceCommit)
        return minQuiet <= quietRun;
    return false;
}

} // namespace tovik::STTProviderKit
