#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace tovik::assemblyai {

// Gathers the small capture pieces into chunks of 50 ms to one second of 16-bit mono audio,
// whole samples only.
struct AudioChunker {
    qsizetype minBytes = 0; // sample rate / 10
    qsizetype maxBytes = 0; // sample rate * 2
    QByteArray pending;     // shorter than minBytes between calls

    static AudioChunker forSampleRate(int sampleRate);

    // The chunks now ready, in order (often none).
    QList<QByteArray> append(const QByteArray& bytes);
    // The rest, padded with silence to whole samples and at least minBytes; none when empty.
    std::optional<QByteArray> flush();

    bool operator==(const AudioChunker&) const = default;
};

} // namespace tovik::assemblyai
