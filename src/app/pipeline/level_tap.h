#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/audio/audio_input.h"
#include "core/concurrency/serial_queue.h"

namespace tovik::design {

// A capture tap of its own for the live input level: an audio input (engine) that no
// one else uses, started and stopped on its serial queue, recording nothing.
class LevelTap {
public:
    using OnLevel = std::function<void(float)>;

    explicit LevelTap(std::shared_ptr<AudioInput> engine);
    ~LevelTap();

    // Both return at once; the work runs on the queue in call order.
    void start(const std::optional<AudioInputDevice>& device);
    void stop();
    // Receives each computed level, on the engine's thread.
    void setOnLevel(OnLevel onLevel) { m_onLevel = std::move(onLevel); }
    // Waits for the queued work (tests).
    void drain();

    // The level of one buffer's first channel: RMS in dBFS mapped from -58…-12 onto 0…1.
    // `stride` is the distance between two samples of that channel.
    static std::optional<float> levelOf(const float* samples, int frames, int stride);

private:
    std::shared_ptr<AudioInput> m_engine;
    OnLevel m_onLevel;
    bool m_running = false; // read and written on the queue only
    SerialQueue m_queue{QStringLiteral("tovik.settings.level")};
};

} // namespace tovik::design
