#include "app/pipeline/level_tap.h"

#include <algorithm>
#include <cmath>

#include "core/log/log.h"

namespace tovik::design {

LevelTap::LevelTap(std::shared_ptr<AudioInput> engine) : m_engine(std::move(engine)) {}

LevelTap::~LevelTap()
{
    stop();
    drain();
}

std::optional<float> LevelTap::levelOf(const float* samples, int frames, int stride)
{
    if (!samples || frames <= 0)
        return std::nullopt;
    double sum = 0;
    for (int i = 0; i < frames; ++i) {
        const double v = samples[size_t(i) * size_t(stride)];
        sum += v * v;
    }
    const double meanSquare = std::max(sum / frames, 1e-10);
    const double db = 10 * std::log10(meanSquare);
    return float(std::clamp((db + 58) / 46, 0.0, 1.0));
}

void LevelTap::start(const std::optional<AudioInputDevice>& device)
{
    m_queue.async([this, device, onLevel = m_onLevel] {
        if (device) {
            if (auto error = m_engine->selectDevice(device))
                Log::error(QStringLiteral("Level meter: can't select the input: ") + *error);
        }
        const AudioHardwareFormat format = m_engine->hardwareFormat();
        if (format.sampleRate <= 0 || format.channels <= 0)
            return;
        const int stride = format.interleaved ? format.channels : 1;
        m_engine->setReceiver([onLevel, stride](const float* data, int frames) {
            if (!onLevel)
                return;
            if (auto level = levelOf(data, frames, stride))
                onLevel(*level);
        });
        try {
            m_engine->start();
        } catch (const Error& e) {
            Log::error(QStringLiteral("Level meter: ") + e.description());
            m_engine->setReceiver({});
            return;
        }
        m_running = true;
    });
}

void LevelTap::stop()
{
    m_queue.async([this] {
        if (!m_running)
            return;
        m_engine->setReceiver({});
        m_engine->stop();
        m_running = false;
    });
}

void LevelTap::drain()
{
    m_queue.sync([] {});
}

} // namespace tovik::design
