#pragma once

#include "core/providers/cepstral_mean_file.h"
#include "core/providers/pocketsphinx_pool.h"
#include "core/providers/speech_recognizer.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tovik {

// The on-device recognizer over pocketsphinx and the models Debian installs. Each
// recognition borrows a decoder from the pool (loaded on first use or by prepare(), freed
// after their idle time); recognitions never wait for each other. A live recognition
// starts from the cepstral mean the last one of its locale and microphone ended with, kept
// while the decoders are freed and, given a means file, on disk from one run to the next;
// a recording is decoded from the model's, refined by its own speech. No permission is needed to run it.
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
    // The means file in the application's data folder.
    static QString defaultMeansFile();
    // The one recognizer of the program, over the default model folder, its means kept in
    // the application's data folder.
    static std::shared_ptr<PocketSphinxRecognizer> shared();

    // The means are read from `meansFile` now and written back after each live recognition;
    // without one they live as long as the recognizer. Its folder also keeps each model's
    // dictionary cut to its language model's words, made at the first load.
    explicit PocketSphinxRecognizer(QString modelFolder, double idleSeconds = PocketSphinxPool::defaultIdleSeconds,
                                    QString meansFile = QString());

    // The locales whose model is installed.
    QStringList supportedLocales() const override;
    bool supportsOnDeviceRecognition(const QString& localeID) const override;
    SpeechAuthorization authorizationStatus() const override;
    SpeechAuthorization requestAuthorization() override;
    void prepare(const QString& localeID) override;
    // Reads the WAV file and decodes it on the calling thread; the handler is called once,
    // with the final result or a failure, before this returns.
    void recognize(const RecognitionRequest& request, Handler handler) override;
    std::unique_ptr<LiveRecognition> startLive(const QString& localeID, const QString& microphone = QString()) override;

    // Decoders in memory now.
    int loadedDecoders() const { return m_pool.loaded(); }
    // Decoders in use now.
    int lentDecoders() const { return m_pool.lent(); }
    // The cepstral mean the next live recognition of the locale starts from (empty: the model's).
    std::vector<float> lastMean(const QString& localeID, const QString& microphone = QString()) const;

private:
    struct LastMeans : std::enable_shared_from_this<LastMeans> {
        QString file;
        mutable std::mutex mutex;
        CepstralMeanFile::Means means;
        bool unsaved = false;
        bool saving = false;
        std::vector<float> of(const QString& localeID, const QString& microphone) const;
        void keep(const QString& localeID, const QString& microphone, std::vector<float> mean);
        void save();
    };

    std::optional<PocketSphinxModel> model(const QString& localeID) const;

    QString m_folder;
    PocketSphinxPool m_pool;
    std::shared_ptr<LastMeans> m_lastMeans = std::make_shared<LastMeans>();
};

} // namespace tovik
