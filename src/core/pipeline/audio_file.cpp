#include "core/pipeline/audio_file.h"

#include "core/pipeline/resampler.h"
#include "core/pipeline/wav_reader.h"

#include <QFile>

namespace tovik::AudioFile {

std::vector<float> loadMono16k(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("cannot open ") + path + QStringLiteral(": ") + file.errorString());
    const auto audio = WavAudio::parse(file.readAll());
    if (!audio)
        throw ReadError(QStringLiteral("not a WAV file we can read: ") + path);
    std::vector<float> mono = audio->mono();
    if (audio->sampleRate == 16000)
        return mono;
    Resampler resampler(audio->sampleRate, 16000);
    return resampler.processAll(mono);
}

} // namespace tovik::AudioFile
