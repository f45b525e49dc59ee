#include "core/pipeline/wav_reader.h"

#include <QtEndian>
#include <cstring>

namespace tovik {

namespace {

constexpr quint16 formatPCM = 1;
constexpr quint16 formatFloat = 3;
constexpr quint16 formatExtensible = 0xFFFE;

quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

float sample(const char* p, quint16 format, int bits)
{
    if (format == formatFloat) {
        if (bits == 32) {
            float value;
            const quint32 raw = u32(p);
            std::memcpy(&value, &raw, 4);
            return value;
        }
        double value;
        const quint64 raw = qFromLittleEndian<quint64>(p);
        std::memcpy(&value, &raw, 8);
        return float(value);
    }
    switch (bits) {
    case 8:
        return (float(quint8(*p)) - 128.0f) / 128.0f;
    case 16:
        return float(qint16(u16(p))) / 32768.0f;
    case 24: {
        qint32 value = qint32(quint8(p[0])) | (qint32(quint8(p[1])) << 8) | (qint32(qint8(p[2])) << 16);
        return float(value) / 8388608.0f;
    }
    default:
        return float(double(qint32(u32(p))) / 2147483648.0);
    }
}

} // namespace

std::vector<float> WavAudio::mono() const
{
    if (channels <= 1)
        return samples;
    std::vector<float> out(samples.size() / std::size_t(channels));
    for (std::size_t frame = 0; frame < out.size(); ++frame) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += samples[frame * std::size_t(channels) + std::size_t(c)];
        out[frame] = sum / float(channels);
    }
    return out;
}

std::optional<WavAudio> WavAudio::parse(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    std::optional<quint16> format;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    qsizetype offset = 12;
    while (offset + 8 <= size) {
        const QByteArray id = bytes.mid(offset, 4);
        const qsizetype length = qsizetype(u32(data + offset + 4));
        const qsizetype body = offset + 8;
        if (id == "fmt " && length >= 16 && body + 16 <= size) {
            format = u16(data + body);
            channels = u16(data + body + 2);
            rate = int(u32(data + body + 4));
            bits = u16(data + body + 14);
            if (*format == formatExtensible && length >= 26 && body + 26 <= size)
                format = u16(data + body + 24); // the sub-format's first two bytes
        } else if (id == "data" && format) {
            const bool known = (*format == formatPCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
                || (*format == formatFloat && (bits == 32 || bits == 64));
            if (!known || channels < 1 || rate < 1)
                return std::nullopt;
            const qsizetype available = std::min(length, size - body);
            const int bytesPerSample = bits / 8;
            const qsizetype count = available / bytesPerSample / channels * channels;
            WavAudio audio;
            audio.sampleRate = rate;
            audio.channels = channels;
            audio.samples.resize(std::size_t(count));
            for (qsizetype i = 0; i < count; ++i)
                audio.samples[std::size_t(i)] = sample(data + body + i * bytesPerSample, *format, bits);
            return audio;
        }
        offset = body + length + (length & 1);
    }
    return std::nullopt;
}

} // namespace tovik
