#include "core/providers/apple_speech_provider.h"

#include "core/providers/on_device_recognizer.h"
#include "core/providers/on_device_stream.h"
#include "core/net/stt_error.h"
#include "core/text/linux_reading.h"

namespace tovik {

AppleSpeechProvider::AppleSpeechProvider(std::optional<QString> localeID, std::shared_ptr<SpeechRecognizer> recognizer)
    : m_localeID(std::move(localeID))
    , m_recognizer(std::move(recognizer))
{
}

std::shared_ptr<SpeechRecognizer> AppleSpeechProvider::defaultRecognizer()
{
    return OnDeviceRecognizer::shared();
}

bool AppleSpeechProvider::isAvailable()
{
    return LegacySpeech::isAvailable(*defaultRecognizer());
}

QString AppleSpeechProvider::id() const
{
    return QStringLiteral("apple/speech");
}

QString AppleSpeechProvider::displayName() const
{
    return LinuxReading::of(QStringLiteral("Apple speech (on this Mac)"));
}

std::shared_ptr<STTStream> AppleSpeechProvider::openStream(const STTOptions& options) const
{
    const QString locale = resolvedLocale();
    return std::make_shared<OnDeviceStream>(m_recognizer, locale, LegacySpeech::languageCode(locale), options.microphone);
}

Transcript AppleSpeechProvider::transcribe(const QByteArray& pcm, const STTOptions& options) const
{
    return LegacySpeech::transcribe(pcm, options, resolvedLocale(), *m_recognizer);
}

void AppleSpeechProvider::prepare() const
{
    installAssets(resolvedLocale(), *m_recognizer);
}

QString AppleSpeechProvider::resolvedLocale() const
{
    return resolveLocale(m_localeID, *m_recognizer);
}

QString AppleSpeechProvider::resolveLocale(const std::optional<QString>& localeID,
                                           const SpeechRecognizer& recognizer,
                                           const LegacySpeech::LocalePreferences& preferences)
{
    const QString wanted = localeID ? *localeID
        : preferences.preferredLanguages.isEmpty() ? QStringLiteral("en-US")
                                                   : preferences.preferredLanguages.first();
    const QStringList supported = recognizer.supportedLocales();
    if (supported.isEmpty())
        throw STTError::protocolError(LegacySpeech::noModelInstalledMessage());
    QList<LegacySpeech::Candidate> candidates;
    for (const auto& id : supported)
        candidates.append({id, recognizer.supportsOnDeviceRecognition(id)});
    for (const auto& attempt : {wanted, QStringLiteral("en-US")}) {
        if (auto found = LegacySpeech::pick(attempt, std::nullopt, candidates))
            return *found;
    }
    throw STTError::protocolError(QStringLiteral("No supported language for Apple speech"));
}

void AppleSpeechProvider::installAssets(const QString& localeID, SpeechRecognizer& recognizer)
{
    recognizer.prepare(localeID);
}

} // namespace tovik
