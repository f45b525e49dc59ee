#include "core/audio/pcm.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tovik::PCM {

namespace {

constexpr qsizetype headerSize = 44;

void putU32(char* at, std::uint32_t value)
{
    qToLittleEndian(value, at);
}

void putU16(char* at, std::uint16_t value)
{
    qToLittleEndian(value, at);
}

std::uint32_t u32At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

} // namespace

QByteArray wav(const QByteArray& pcm, int rate)
{
    constexpr auto maxData = std::numeric_limits<std::uint32_t>::max() - 36;
    if (rate < 0 || std::uint64_t(pcm.size()) > maxData)
        return {};
    QByteArray file(headerSize + pcm.size(), Qt::Uninitialized);
    char* out = file.data();
    std::copy_n("RIFF", 4, out);
    putU32(out + 4, std::uint32_t(pcm.size()) + 36);
    std::copy_n("WAVEfmt ", 8, out + 8);
    putU32(out + 16, 16);
    putU16(out + 20, 1);
    putU16(out + 22, 1);
    putU32(out + 24, std::uint32_t(rate));
    putU32(out + 28, std::uint32_t(rate) * 2);
    putU16(out + 32, 2);
    putU16(out + 34, 16);
    std::copy_n("data", 4, out + 36);
    putU32(out + 40, std::uint32_t(pcm.size()));
    std::copy_n(pcm.constData(), pcm.size(), out + headerSize);
    return file;
}

std::optional<Decoded> pcmFromWAV(const QByteArray& file)
{
    if (file.size() < headerSize || !file.startsWith("RIFF"))
        return std::nullopt;
    int rate = sampleRate;
    int channels = 1;
    qsizetype position = 12;
    while (file.size() - position >= 8) {
        const QByteArray id = file.mid(position, 4);
        const std::uint64_t size = u32At(file, position + 4);
        const qsizetype body = position + 8;
        if (id == "data") {
            const auto end = std::min<std::uint64_t>(std::uint64_t(body) + size, std::uint64_t(file.size()));
            return Decoded{file.mid(body, qsizetype(end) - body), rate, channels};
        }
        if (id == "fmt ") {
            // A rate field past the end makes the file unreadable, like any other malformed one.
            if (file.size() < body + 8)
                return std::nullopt;
            channels = qFromLittleEndian<std::uint16_t>(file.constData() + body + 2);
            rate = int(u32At(file, body + 4));
        }
        const std::uint64_t next = std::uint64_t(body) + size + (size % 2);
        if (next > std::uint64_t(file.size()))
            return std::nullopt;
        position = qsizetype(next);
    }
    return std::nullopt;
}

double duration(const QByteArray& pcm, int rate)
{
    return double(pcm.size() / bytesPerSample) / double(rate);
}

std::vector<std::int16_t> samples(const QByteArray& pcm)
{
    std::vector<std::int16_t> out(std::size_t(pcm.size() / bytesPerSample));
    const char* in = pcm.constData();
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<std::int16_t>(in + 2 * i);
    return out;
}

std::vector<float> floats(const QByteArray& pcm)
{
    std::vector<float> out(std::size_t(pcm.size() / bytesPerSample));
    const char* in = pcm.constData();
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = float(qFromLittleEndian<std::int16_t>(in + 2 * i)) / 32768.0f;
    return out;
}

QByteArray dataFromFloats(std::span<const float> values)
{
    QByteArray out(qsizetype(values.size()) * bytesPerSample, Qt::Uninitialized);
    char* at = out.data();
    for (const float value : values) {
        std::int16_t sample = 32767;
        if (value < 1.0f)
            sample = std::int16_t(std::round(std::max(value, -1.0f) * 32767.0f));
        qToLittleEndian(sample, at);
        at += bytesPerSample;
    }
    return out;
}

float rmsDB(std::span<const float> values)
{
    if (values.empty())
        return -100.0f;
    // Summed one by one in index order, in single precision, so every caller gets the same level.
    float sum = 0.0f;
    for (const float value : values)
        sum += value * value;
    const float mean = sum / float(values.size());
    if (!(mean > 0.0f))
        return -100.0f;
    return std::max(20.0f * std::log10(std::sqrt(mean)), -100.0f);
}

} // namespace tovik::PCM
