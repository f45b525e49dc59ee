#include "app/reveal/chime_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>

namespace tovik {

ChimeOutput& ChimeOutput::shared()
{
    static auto* output = new ChimeOutput; // kept for the process, as the stream is
    return *output;
}

bool ChimeOutput::open(int sampleRate)
{
    if (m_sink)
        return true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    // A sound server that takes no floats gets 16-bit samples.
    if (!device.isFormatSupported(format)) {
        format.setSampleFormat(QAudioFormat::Int16);
        m_float = false;
        if (!device.isFormatSupported(format))
            return false;
    }
    m_sink = std::make_unique<QAudioSink>(device, format);
    return true;
}

bool ChimeOutput::play(const ChimeSynth::Stereo& sound, int sampleRate)
{
    if (!open(sampleRate))
        return false;
    m_sink->stop();
    m_buffer.close();
    const std::size_t frames = std::min(sound.left.size(), sound.right.size());
    m_bytes.resize(qsizetype(frames * 2 * (m_float ? sizeof(float) : sizeof(qint16))));
    char* out = m_bytes.data();
    for (std::size_t i = 0; i < frames; ++i) {
        for (const float sample : {sound.left[i], sound.right[i]}) {
            if (m_float) {
                std::memcpy(out, &sample, sizeof(float));
                out += sizeof(float);
            } else {
                const auto value = qint16(std::clamp(sample, -1.0f, 1.0f) * 32767);
                std::memcpy(out, &value, sizeof(qint16));
                out += sizeof(qint16);
            }
        }
    }
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_sink->start(&m_buffer);
    return m_sink->error() == QAudio::NoError;
}

} // namespace tovik
