#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/audio/audio_input.h"

namespace tovik::design {

class LevelTap;

// The live level of the chosen microphone while a screen shows a meter: at most one
// tap of its own, a smoothed level from 0 to 1 (rising at once, falling gently).
class MicLevelMonitor final : public QObject {
    Q_OBJECT
public:
    struct Engine {
        // A fresh audio input for every tap (the sound server's in the program).
        std::function<std::shared_ptr<AudioInput>()> make;
        // Whether the program may record.
        std::function<bool()> authorized;
        // The process runs the click-through self-test ("--click-test"): never open the microphone.
        std::function<bool()> clickTest;
    };
    // Over the real microphone (the sound server).
    static Engine systemEngine();

    explicit MicLevelMonitor(Engine engine = systemEngine(), QObject* parent = nullptr);
    ~MicLevelMonitor() override;

    float level() const { return m_level; }
    bool allowed() const { return m_allowed; }
    bool isListening() const { return m_tap != nullptr; }
    std::optional<QString> device() const { return m_device; }

    // Starts or keeps a tap on the saved input (else the built-in one when preferred,
    // else the system default). `shown` (a render's or the self-test's, the scenario's
    // `micLevel`) is shown instead of a live level, and nothing is opened.
    void listen(const std::optional<QString>& uid, bool preferBuiltIn, std::optional<float> shown = std::nullopt);
    void stop();

    // A new value from the tap that was current when it was measured.
    void receive(const LevelTap* from, float value);
    LevelTap* tap() const { return m_tap.get(); }

Q_SIGNALS:
    void changed();

private:
    void setLevel(float level);

    Engine m_engine;
    float m_level = 0;
    bool m_allowed = false;
    std::shared_ptr<LevelTap> m_tap;
    std::optional<QString> m_device;
};

} // namespace tovik::design
