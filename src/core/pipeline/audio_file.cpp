#include "core/pipeline/audio_file.h"

#include "core/audio/pcm.h"
#include "core/pipeline/resampler.h"
#include "core/pipeline/wav_reader.h"

#include <QFile>

namespace tovik::AudioFile {

std::vector<float> loadMono16k(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("cannot open ") + path + QStringLiteral(": ") + file.errorString());
    return mono16k(file.readAll(), path);
}

std::vector<float> mono16k(const QByteArray& bytes, const QString& name)
{
    const auto audio = WavAudio::parse(bytes);
    if (!audio)
        throw ReadError(QStringLiteral("not a WAV file we can read: ") + name);
    if (audio->sampleRate < lowestRate || audio->sampleRate > highestRate)
        throw ReadError(QStringLiteral("unsupported sample rate %1 Hz: ").arg(audio->sampleRate) + name);
    std::vector<float> mono = audio->mono();
    if (audio->sampleRate == PCM::sampleRate)
        return mono;
    Resampler resampler(audio->sampleRate, PCM::sampleRate);
    return resampler.processAll(mono);
}

} // namespace tovik::AudioFile
