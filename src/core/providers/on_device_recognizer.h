#pragma once

#include "core/providers/speech_recognizer.h"

#include <functional>
#include <memory>

namespace tovik {

// The on-device engine's recognizer: the Whisper model once one is on this computer, and
// pocketsphinx until then (so that a new user's first dictation works at once). The choice
// is made for each recognition, so a model that arrives mid-run is used from the next one.
class OnDeviceRecognizer final : public SpeechRecognizer {
public:
    // `whisperPresent` tells whether the Whisper recognizer has a model now.
    OnDeviceRecognizer(std::shared_ptr<SpeechRecognizer> whisper, std::function<bool()> whisperPresent,
                       std::shared_ptr<SpeechRecognizer> fallback);

    // The program's one: Whisper over the chosen model of the hub's cache, else pocketsphinx.
    static std::shared_ptr<OnDeviceRecognizer> shared();

    // The recognizer a recognition would use now.
    SpeechRecognizer& active() const;
    bool usesWhisper() const;

    QStringList supportedLocales() const override { return active().supportedLocales(); }
    bool supportsOnDeviceRecognition(const QString& localeID) const override
    {
        return active().supportsOnDeviceRecognition(localeID);
    }
    SpeechAuthorization authorizationStatus() const override { return active().authorizationStatus(); }
    SpeechAuthorization requestAuthorization() override { return active().requestAuthorization(); }
    // A Whisper model that fails to load (damaged, cut) hands the recognition to
    // pocketsphinx, which then takes every one until the model's file changes.
    void prepare(const QString& localeID) override;
    // Whisper's on its own thread; pocketsphinx's decoder loads at the press instead.
    void prepareInBackground(const QString& localeID) override;
    void endBackgroundWork() override;
    void recognize(const RecognitionRequest& request, Handler handler) override;
    std::unique_ptr<LiveRecognition> startLive(const QString& localeID, const QString& microphone = QString()) override;

private:
    std::shared_ptr<SpeechRecognizer> m_whisper;
    std::function<bool()> m_whisperPresent;
    std::shared_ptr<SpeechRecognizer> m_fallback;
};

} // namespace tovik
