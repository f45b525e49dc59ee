#include "core/providers/openai_linear_resampler.h"

#include "core/audio/pcm.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace tovik::OpenAITranscribeAPI {

QByteArray LinearResampler::process(const QByteArray& pcm)
{
    if (inRate == outRate)
        return pcm;
    const auto s = PCM::samples(pcm);
    if (s.empty())
        return {};
    const std::int64_t lastIndex = consumed + std::int64_t(s.size()) - 1;
    auto sample = [&](std::int64_t k) -> double { return k >= consumed ? s[std::size_t(k - consumed)] : last; };

    QByteArray out;
    out.reserve(qsizetype((std::int64_t(s.size()) * outRate / inRate + 2) * 2));
    for (;;) {
        const std::int64_t position = produced * inRate;
        const std::int64_t i = position / outRate;
        const std::int64_t r = position - i * outRate;
        double value;
        if (r == 0) {
            if (i > lastIndex)
                break;
            value = sample(i);
        } else {
            if (i + 1 > lastIndex)
                break;
            const double a = sample(i);
            const double b = sample(i + 1);
            value = std::clamp(std::round((b - a) * double(r) / double(outRate) + a), -32768.0, 32767.0);
        }
        char bytes[2];
        qToLittleEndian<std::int16_t>(std::int16_t(value), bytes);
        out.append(bytes, 2);
        ++produced;
    }
    last = s.back();
    consumed += std::int64_t(s.size());
    return out;
}

} // namespace tovik::OpenAITranscribeAPI
