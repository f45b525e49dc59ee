#pragma once

#include "core/providers/pocketsphinx_pool.h"
#include "core/providers/speech_recognizer.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tovik {

// The on-device recognizer over pocketsphinx and the models Debian installs. Each
// recognition borrows a decoder from the pool (loaded on first use or by prepare(), freed
// after 45 idle seconds); recognitions never wait for each other. A live recognition
// starts from the cepstral mean the last one of its locale ended with, kept while the
// decoders are freed; a recording is decoded from its own. No permission is needed to run it.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    // A locale a Debian package has a model for.
    struct LocaleModel {
        const char16_t* localeID;
        const char16_t* modelName; // its folder in the model folder
        const char16_t* package;
    };
    static const QList<LocaleModel>& localeModels();

    // Debian's model folder.
    static QString defaultModelFolder();
    // The one recognizer of the program, over the default model folder.
    static std::shared_ptr<PocketSphinxRecognizer> shared();

    explicit PocketSphinxRecognizer(QString modelFolder, double idleSeconds = PocketSphinxPool::defaultIdleSeconds);

    // The locales whose model is installed.
    QStringList supportedLocales() const override;
    bool supportsOnDeviceRecognition(const QString& localeID) const override;
    SpeechAuthorization authorizationStatus() const override;
    SpeechAuthorization requestAuthorization() override;
    void prepare(const QString& localeID) override;
    // Reads the WAV file and decodes it on the calling thread; the handler is called once,
    // with the final result or a failure, before this returns.
    void recognize(const RecognitionRequest& request, Handler handler) override;
    std::unique_ptr<LiveRecognition> startLive(const QString& localeID) override;

    // Decoders in memory now.
    int loadedDecoders() const { return m_pool.loaded(); }
    // Decoders in use now.
    int lentDecoders() const { return m_pool.lent(); }
    // The cepstral mean the next live recognition of the locale starts from (empty: the model's).
    std::vector<float> lastMean(const QString& localeID) const;

private:
    struct LastMeans {
        mutable std::mutex mutex;
        std::map<QString, std::vector<float>> means;
        std::vector<float> of(const QString& localeID) const;
        void keep(const QString& localeID, std::vector<float> mean);
    };

    std::optional<PocketSphinxModel> model(const QString& localeID) const;

    QString m_folder;
    PocketSphinxPool m_pool;
    std::shared_ptr<LastMeans> m_lastMeans = std::make_shared<LastMeans>();
};

} // namespace tovik
