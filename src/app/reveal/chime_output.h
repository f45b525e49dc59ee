#pragma once

#include "app/reveal/chime_synth.h"

#include <QBuffer>
#include <QByteArray>
#include <memory>

class QAudioSink;

namespace tovik {

// The chime's way out: one audio stream on the default output, made on the first chime
// and kept for the process. Main thread only.
class ChimeOutput {
public:
    static ChimeOutput& shared();

    // Plays the sound at once, cutting what still rings. Returns false, silently, when
    // there is no output device or it does not start.
    bool play(const ChimeSynth::Stereo& sound, int sampleRate);

private:
    ChimeOutput() = default;
    bool open(int sampleRate);

    std::unique_ptr<QAudioSink> m_sink;
    bool m_float = true;
    QByteArray m_bytes;
    QBuffer m_buffer;
};

} // namespace tovik
