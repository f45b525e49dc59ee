#include "core/providers/pocketsphinx_recognizer.h"

#include "core/audio/pcm.h"

#include <QFile>

namespace tovik {

namespace {

const QString domain = QStringLiteral("pocketsphinx");

// The locales we have models for, with the model's name in the model folder.
struct LocaleModel {
    const char16_t* localeID;
    const char16_t* modelName;
};
constexpr LocaleModel localeModels[] = {
    {u"en-US", u"en-us"},
};

} // namespace

QString PocketSphinxRecognizer::defaultModelFolder()
{
    return QStringLiteral("/usr/share/pocketsphinx/model");
}

std::shared_ptr<PocketSphinxRecognizer> PocketSphinxRecognizer::shared()
{
    static const auto recognizer = std::make_shared<PocketSphinxRecognizer>(defaultModelFolder());
    return recognizer;
}

PocketSphinxRecognizer::PocketSphinxRecognizer(QString modelFolder)
    : m_folder(std::move(modelFolder))
{
}

std::optional<PocketSphinxModel> PocketSphinxRecognizer::model(const QString& localeID) const
{
    for (const auto& entry : localeModels) {
        if (localeID == QStringView(entry.localeID)) {
            const QString name = QString::fromUtf16(entry.modelName);
            return PocketSphinxModel::inFolder(m_folder + u'/' + name, name);
        }
    }
    return std::nullopt;
}

QStringList PocketSphinxRecognizer::supportedLocales() const
{
    QStringList locales;
    for (const auto& entry : localeModels)
        locales.append(QString::fromUtf16(entry.localeID));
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

PocketSphinxDecoder& PocketSphinxRecognizer::decoder(const QString& localeID)
{
    auto& slot = m_decoders[localeID];
    if (!slot) {
        const auto found = model(localeID);
        if (!found)
            throw RecognitionError({domain, 1, QStringLiteral("No speech model for ") + localeID});
        slot = std::make_unique<PocketSphinxDecoder>(*found);
    }
    return *slot;
}

void PocketSphinxRecognizer::prepare(const QString& localeID)
{
    std::lock_guard lock(m_mutex);
    decoder(localeID);
}

void PocketSphinxRecognizer::recognize(const RecognitionRequest& request, Handler handler)
{
    QFile file(request.audioFile);
    if (!file.open(QIODevice::ReadOnly)) {
        handler(std::nullopt, RecognitionFailure{domain, 10, QStringLiteral("The audio file could not be read")});
        return;
    }
    const auto audio = PCM::pcmFromWAV(file.readAll());
    if (!audio) {
        handler(std::nullopt, RecognitionFailure{domain, 11, QStringLiteral("The audio file is not a WAV file")});
        return;
    }
    if (audio->sampleRate != PCM::sampleRate) {
        handler(std::nullopt, RecognitionFailure{domain, 12,
                                                 QStringLiteral("The audio is not at 16000 samples per second")});
        return;
    }
    const auto samples = PCM::samples(audio->pcm);
    try {
        std::lock_guard lock(m_mutex);
        auto decoded = decoder(request.localeID).decode(samples);
        handler(RecognitionResult{true, decoded.text, decoded.words}, std::nullopt);
    } catch (const RecognitionError& error) {
        handler(std::nullopt, error.failure());
    }
}

} // namespace tovik
