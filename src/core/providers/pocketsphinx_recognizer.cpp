#include "core/providers/pocketsphinx_recognizer.h"

#include "core/audio/pcm.h"
#include "core/brand/brand.h"
#include "core/concurrency/worker_pool.h"
#include "core/log/log.h"

#include <QFile>
#include <QFileInfo>

namespace tovik {

namespace {

// One take on a borrowed decoder, started from the last take's cepstral mean; the decoder
// goes back to the pool with it, and the mean the take ended with is kept for the next.
class PocketSphinxLive final : public LiveRecognition {
public:
    PocketSphinxLive(std::shared_ptr<PocketSphinxDecoder> decoder, const std::vector<float>& startingMean,
                     std::function<void(std::vector<float>)> keepMean)
        : m_decoder(std::move(decoder))
        , m_keepMean(std::move(keepMean))
    {
        m_decoder->begin(startingMean);
    }

    void feed(std::span<const std::int16_t> samples) override { m_decoder->feed(samples); }
    QString partialText() const override { return m_decoder->partialText(); }
    RecognitionResult finish() override
    {
        auto decoded = m_decoder->end();
        m_keepMean(std::move(decoded.mean));
        return RecognitionResult{true, decoded.text.trimmed(), decoded.words};
    }

private:
    std::shared_ptr<PocketSphinxDecoder> m_decoder;
    std::function<void(std::vector<float>)> m_keepMean;
};

} // namespace

const QList<PocketSphinxRecognizer::LocaleModel>& PocketSphinxRecognizer::localeModels()
{
    // Debian ships one pocketsphinx model; a package for another language adds a row.
    static const QList<LocaleModel> models = {
        {u"en-US", u"en-us", u"pocketsphinx-en-us"},
    };
    return models;
}

QString PocketSphinxRecognizer::defaultModelFolder()
{
    return QStringLiteral("/usr/share/pocketsphinx/model");
}

QString PocketSphinxRecognizer::defaultMeansFile()
{
    return Brand::supportDirectory() + QStringLiteral("/cepstral-means.json");
}

std::shared_ptr<PocketSphinxRecognizer> PocketSphinxRecognizer::shared()
{
    static const auto recognizer = std::make_shared<PocketSphinxRecognizer>(
        defaultModelFolder(), PocketSphinxPool::defaultIdleSeconds, defaultMeansFile());
    return recognizer;
}

PocketSphinxRecognizer::PocketSphinxRecognizer(QString modelFolder, double idleSeconds, QString meansFile)
    : m_folder(std::move(modelFolder))
    , m_pool([this](const QString& localeID) { return model(localeID); }, idleSeconds)
{
    if (!meansFile.isEmpty())
        m_lastMeans->means = CepstralMeanFile::read(meansFile);
    m_lastMeans->file = std::move(meansFile);
}

std::optional<PocketSphinxModel> PocketSphinxRecognizer::model(const QString& localeID) const
{
    for (const auto& entry : localeModels()) {
        if (localeID == QStringView(entry.localeID)) {
            const QString name = QString::fromUtf16(entry.modelName);
            auto found = PocketSphinxModel::inFolder(m_folder + u'/' + name, name);
            // Cut once and kept beside the means, with the program's own data.
            if (!m_lastMeans->file.isEmpty())
                found.keptDictionary = QFileInfo(m_lastMeans->file).absolutePath() + QStringLiteral("/speech-dictionary-")
                                       + name + QStringLiteral(".dict");
            return found;
        }
    }
    return std::nullopt;
}

QStringList PocketSphinxRecognizer::supportedLocales() const
{
    QStringList locales;
    for (const auto& entry : localeModels()) {
        const QString id = QString::fromUtf16(entry.localeID);
        if (supportsOnDeviceRecognition(id))
            locales.append(id);
    }
    return locales;
}

bool PocketSphinxRecognizer::supportsOnDeviceRecognition(const QString& localeID) const
{
    const auto found = model(localeID);
    return found && found->isInstalled();
}

SpeechAuthorization PocketSphinxRecognizer::authorizationStatus() const
{
    return SpeechAuthorization::authorized;
}

SpeechAuthorization PocketSphinxRecognizer::requestAuthorization()
{
    return SpeechAuthorization::authorized;
}

void PocketSphinxRecognizer::prepare(const QString& localeID)
{
    m_pool.prepare(localeID);
}

void PocketSphinxRecognizer::recognize(const RecognitionRequest& request, Handler handler)
{
    QFile file(request.audioFile);
    if (!file.open(QIODevice::ReadOnly)) {
        handler(std::nullopt, RecognitionFailure{pocketSphinxErrorDomain(), 10, QStringLiteral("The audio file could not be read")});
        return;
    }
    const auto audio = PCM::pcmFromWAV(file.readAll());
    if (!audio) {
        handler(std::nullopt, RecognitionFailure{pocketSphinxErrorDomain(), 11, QStringLiteral("The audio file is not a WAV file")});
        return;
    }
    if (audio->sampleRate != PCM::sampleRate) {
        handler(std::nullopt, RecognitionFailure{pocketSphinxErrorDomain(), 12,
                                                 QStringLiteral("The audio is not at 16000 samples per second")});
        return;
    }
    const auto samples = PCM::samples(audio->pcm);
    try {
        // A whole recording is decoded from the model's mean, refined by its own speech: it
        // leaves no trace on the next and none of the last is on it.
        auto decoded = m_pool.borrow(request.localeID)->decode(samples);
        handler(RecognitionResult{true, decoded.text, decoded.words}, std::nullopt);
    } catch (const RecognitionError& error) {
        handler(std::nullopt, error.failure());
    }
}

std::unique_ptr<LiveRecognition> PocketSphinxRecognizer::startLive(const QString& localeID, const QString& microphone)
{
    auto decoder = m_pool.borrow(localeID);
    const std::weak_ptr<LastMeans> weak = m_lastMeans;
    return std::make_unique<PocketSphinxLive>(std::move(decoder), m_lastMeans->of(localeID, microphone),
                                              [weak, localeID, microphone](std::vector<float> mean) {
                                                  if (auto means = weak.lock())
                                                      means->keep(localeID, microphone, std::move(mean));
                                              });
}

std::vector<float> PocketSphinxRecognizer::LastMeans::of(const QString& localeID, const QString& microphone) const
{
    std::lock_guard lock(mutex);
    const auto found = means.find({localeID, microphone});
    return found == means.end() ? std::vector<float>() : found->second;
}

void PocketSphinxRecognizer::LastMeans::keep(const QString& localeID, const QString& microphone, std::vector<float> mean)
{
    {
        std::lock_guard lock(mutex);
        if (mean.empty())
            return;
        means[{localeID, microphone}] = std::move(mean);
        if (file.isEmpty())
            return;
        unsaved = true;
        if (std::exchange(saving, true))
            return;
    }
    // Written on a worker, never on the way to the text; means kept meanwhile go with it.
    detail::runOnWorker([self = shared_from_this()] { self->save(); });
}

void PocketSphinxRecognizer::LastMeans::save()
{
    for (;;) {
        CepstralMeanFile::Means snapshot;
        {
            std::lock_guard lock(mutex);
            if (!unsaved) {
                saving = false;
                return;
            }
            unsaved = false;
            snapshot = means;
        }
        if (!CepstralMeanFile::write(file, snapshot))
            Log::error(QStringLiteral("The on-device speech means could not be saved to ") + file);
    }
}

std::vector<float> PocketSphinxRecognizer::lastMean(const QString& localeID, const QString& microphone) const
{
    return m_lastMeans->of(localeID, microphone);
}

} // namespace tovik
