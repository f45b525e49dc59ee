#pragma once

#include "core/providers/pocketsphinx_decoder.h"
#include "core/providers/speech_recognizer.h"

#include <map>
#include <memory>
#include <mutex>

namespace tovik {

// The on-device recognizer over pocketsphinx and the models Debian installs. A model is
// loaded once, on first use or by prepare(), and its decoder is kept for the life of the
// recognizer; recognitions take turns on it. No permission is needed to run it.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    // Debian's model folder.
    static QString defaultModelFolder();
    // The one recognizer of the program, over the default model folder.
    static std::shared_ptr<PocketSphinxRecognizer> shared();

    explicit PocketSphinxRecognizer(QString modelFolder);

    QStringList supportedLocales() const override;
    bool supportsOnDeviceRecognition(const QString& localeID) const override;
    SpeechAuthorization authorizationStatus() const override;
    SpeechAuthorization requestAuthorization() override;
    void prepare(const QString& localeID) override;
    // Reads the WAV file and decodes it on the calling thread; the handler is called once,
    // with the final result or a failure, before this returns.
    void recognize(const RecognitionRequest& request, Handler handler) override;

private:
    std::optional<PocketSphinxModel> model(const QString& localeID) const;
    // The loaded decoder of the locale; call with m_mutex held.
    PocketSphinxDecoder& decoder(const QString& localeID);

    QString m_folder;
    std::mutex m_mutex;
    std::map<QString, std::unique_ptr<PocketSphinxDecoder>> m_decoders;
};

} // namespace tovik
