#include "app/history_page/waveform.h"

#include "core/audio/pcm.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace tovik::Waveform {

std::vector<double> bars(const DictationRecord& record, int count)
{
    if (!record.audioPath)
        return {};
    QFile file(*record.audioPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return bars(file.readAll(), count);
}

std::vector<double> bars(const QByteArray& wav, int count)
{
    if (count < 1)
        return {};
    const std::optional<PCM::Decoded> decoded = PCM::pcmFromWAV(wav);
    if (!decoded || decoded->pcm.size() < 4 * qsizetype(count))
        return {};
    const QByteArray& pcm = decoded->pcm;
    const qsizetype samples = pcm.size() / 2;
    const qsizetype per = samples / count;
    const auto* bytes = reinterpret_cast<const unsigned char*>(pcm.constData());
    std::vector<double> rms(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        double sum = 0;
        for (qsizetype s = k * per; s < (k + 1) * per; ++s) {
            const auto value = std::int16_t(std::uint16_t(bytes[2 * s]) | std::uint16_t(bytes[2 * s + 1]) << 8);
            const double x = value / 32768.0;
            sum += x * x;
        }
        rms[size_t(k)] = std::sqrt(sum / double(per));
    }
    const double peak = std::max(*std::max_element(rms.begin(), rms.end()), 0.0001);
    for (double& v : rms)
        v = std::max(std::sqrt(v / peak), 0.1);
    return rms;
}

} // namespace tovik::Waveform
