#include "core/providers/assemblyai_chunker.h"

#include <algorithm>
#include <utility>

namespace tovik::assemblyai {

AudioChunker AudioChunker::forSampleRate(int sampleRate)
{
    return AudioChunker{qsizetype(sampleRate / 10), qsizetype(sampleRate) * 2, {}};
}

QList<QByteArray> AudioChunker::append(const QByteArray& bytes)
{
    pending.append(bytes);
    QList<QByteArray> chunks;
    // Rates under 20 Hz would make the smallest chunk less than one sample; two bytes at
    // least keep the loop moving.
    const qsizetype smallest = std::max<qsizetype>(minBytes, 2);
    while (pending.size() >= smallest) {
        qsizetype n = std::min(maxBytes, pending.size());
        n -= n % 2;
        if (n <= 0)
            break;
        chunks.append(pending.first(n));
        pending.remove(0, n);
    }
    return chunks;
}

std::optional<QByteArray> AudioChunker::flush()
{
    if (pending.isEmpty())
        return std::nullopt;
    QByteArray chunk = std::exchange(pending, QByteArray());
    if (chunk.size() % 2 != 0)
        chunk.append('\0');
    if (chunk.size() < minBytes)
        chunk.append(QByteArray(minBytes - chunk.size(), '\0'));
    return chunk;
}

} // namespace tovik::assemblyai
