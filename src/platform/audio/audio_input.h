#pragma once

#include "platform/audio/audio_devices.h"
#include "core/error.h"

#include <QString>
#include <functional>
#include <optional>

namespace tovik {

// The format the input hardware delivers: float samples at its own rate.
struct AudioHardwareFormat {
    int sampleRate = 0;
    int channels = 0;
    bool interleaved = true;

    bool operator==(const AudioHardwareFormat&) const = default;
};

// The microphone engine under audio capture: one input, switched between devices, that
// hands its buffers to one receiver on its own (real-time) thread. The sound server's
// (PulseAudioInput) in the program; tests use the fake one that plays recorded audio.
class AudioInput {
public:
    // Gets `frames` frames of float samples as the hardware format lays them out.
    using Receiver = std::function<void(const float* data, int frames)>;

    virtual ~AudioInput() = default;

    // Whether the program may record at all.
    virtual bool isAuthorized() = 0;
    // Records from this device from now on (none: the system default). Returns the error
    // text when it cannot be selected; the input then keeps the one it had.
    virtual std::optional<QString> selectDevice(const std::optional<AudioInputDevice>& device) = 0;
    // The current input's format; a rate of 0 or no channels means there is no usable input.
    virtual AudioHardwareFormat hardwareFormat() = 0;
    // The receiver of every buffer from the next start on (none: buffers are dropped).
    virtual void setReceiver(Receiver receiver) = 0;
    // Readies the engine so that a start is quick.
    virtual void prepare() {}
    // Starts delivering; throws its error text on failure.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Called (on any thread) when the hardware changes: a device plugged in or gone, the
    // default input changed.
    virtual void setOnConfigurationChange(std::function<void()> onChange) = 0;
};

// Thrown by AudioInput::start().
class AudioInputError final : public Error {
public:
    explicit AudioInputError(const QString& text)
        : Error(text)
    {
    }
};

} // namespace tovik
