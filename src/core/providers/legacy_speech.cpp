#include "core/providers/legacy_speech.h"

#include "core/audio/pcm.h"
#include "core/concurrency/task.h"
#include "core/net/stt_error.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QUuid>
#include <algorithm>

namespace tovik::LegacySpeech {

namespace {

// Among several locales of one language, these are taken before the rest.
const QStringList preferredLocales = {
    QStringLiteral("en-us"), QStringLiteral("es-es"), QStringLiteral("es-mx"), QStringLiteral("pt-br"),
    QStringLiteral("fr-fr"), QStringLiteral("de-de"), QStringLiteral("it-it"),
};

constexpr int maxContextualStrings = 100;

QString normalized(const QString& id)
{
    QString out = id;
    out.replace(u'_', u'-');
    return out.toLower();
}

QString language(const QString& normalizedID)
{
    const auto pieces = normalizedID.split(u'-', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.first();
}

QString noModelMessage(const QString& wanted)
{
    return QStringLiteral("No on-device speech model for ") + wanted;
}

STTError notAllowed()
{
    return STTError::protocolError(QStringLiteral("Speech recognition not allowed"));
}

// The temporary WAV file of one recognition; removed when the recognition ends, however it ends.
class TemporaryWav {
public:
    TemporaryWav()
        : m_path(QDir::tempPath() + QStringLiteral("/tovik-")
                 + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".wav"))
    {
    }
    ~TemporaryWav() { QFile::remove(m_path); }
    TemporaryWav(const TemporaryWav&) = delete;
    TemporaryWav& operator=(const TemporaryWav&) = delete;

    const QString& path() const { return m_path; }

    void write(const QByteArray& bytes) const
    {
        QFile file(m_path);
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            && file.write(bytes) == bytes.size() && file.flush();
        if (!written)
            throw Error(QStringLiteral("Could not write the audio file ") + m_path + QStringLiteral(": ")
                        + file.errorString());
    }

private:
    QString m_path;
};

} // namespace

LocalePreferences LocalePreferences::system()
{
    const QLocale system = QLocale::system();
    LocalePreferences preferences;
    for (const auto& name : system.uiLanguages()) {
        if (name != u"C" && name != u"POSIX")
            preferences.preferredLanguages.append(name);
    }
    if (system.territory() != QLocale::AnyTerritory)
        preferences.region = QLocale::territoryToCode(system.territory());
    return preferences;
}

bool isAvailable(const SpeechRecognizer& recognizer)
{
    const auto locales = recognizer.supportedLocales();
    return std::any_of(locales.begin(), locales.end(),
                       [&](const QString& id) { return recognizer.supportsOnDeviceRecognition(id); });
}

void authorize(SpeechRecognizer& recognizer)
{
    switch (recognizer.authorizationStatus()) {
    case SpeechAuthorization::authorized:
        return;
    case SpeechAuthorization::notDetermined:
        if (recognizer.requestAuthorization() == SpeechAuthorization::authorized)
            return;
        throw notAllowed();
    case SpeechAuthorization::denied:
    case SpeechAuthorization::restricted:
        throw notAllowed();
    }
}

QString locale(const std::optional<QString>& localeID, const SpeechRecognizer& recognizer,
               const LocalePreferences& preferences)
{
    const QString wanted = localeID ? *localeID
        : preferences.preferredLanguages.isEmpty() ? QStringLiteral("en-US")
                                                   : preferences.preferredLanguages.first();
    const auto supported = recognizer.supportedLocales();
    if (supported.isEmpty())
        throw STTError::protocolError(noModelInstalledMessage());
    QList<Candidate> candidates;
    for (const auto& id : supported)
        candidates.append({id, recognizer.supportsOnDeviceRecognition(id)});
    const auto chosen = pick(wanted, preferences.region, candidates);
    if (!chosen)
        throw STTError::protocolError(noModelMessage(wanted));
    return *chosen;
}

std::optional<QString> pick(const QString& wanted, const std::optional<QString>& preferredRegion,
                            const QList<Candidate>& candidates)
{
    QList<Candidate> onDevice;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(onDevice),
                 [](const Candidate& c) { return c.onDevice; });
    const QString wantedID = normalized(wanted);
    for (const auto& candidate : onDevice) {
        if (normalized(candidate.id) == wantedID)
            return candidate.id;
    }
    const QString wantedLanguage = language(wantedID).isEmpty() ? wantedID : language(wantedID);
    QList<Candidate> sameLanguage;
    std::copy_if(onDevice.begin(), onDevice.end(), std::back_inserter(sameLanguage), [&](const Candidate& c) {
        const QString candidateLanguage = language(normalized(c.id));
        return !candidateLanguage.isEmpty() && candidateLanguage == wantedLanguage;
    });
    if (preferredRegion) {
        const QString suffix = u'-' + preferredRegion->toLower();
        for (const auto& candidate : sameLanguage) {
            if (normalized(candidate.id).endsWith(suffix))
                return candidate.id;
        }
    }
    for (const auto& candidate : sameLanguage) {
        if (preferredLocales.contains(normalized(candidate.id)))
            return candidate.id;
    }
    const auto first = std::min_element(sameLanguage.begin(), sameLanguage.end(), [](const auto& a, const auto& b) {
        return a.id < b.id; // QString compares UTF-16 code units: capitals first
    });
    if (first == sameLanguage.end())
        return std::nullopt;
    return first->id;
}

QString noModelInstalledMessage()
{
    return QStringLiteral("Needs an on-device speech model: install the pocketsphinx-en-us package");
}

QString languageCode(const QString& localeID)
{
    const QString code = language(normalized(localeID));
    return code.isEmpty() ? QStringLiteral("en") : code;
}

Transcript transcribe(const QByteArray& pcm, const STTOptions& options, const std::optional<QString>& localeID,
                      SpeechRecognizer& recognizer, const LocalePreferences& preferences)
{
    const QString chosen = locale(localeID, recognizer, preferences);
    const QString provider = QStringLiteral("apple");
    const QString model = QStringLiteral("sf-speech");
    if (pcm.isEmpty())
        return Transcript::empty(provider, model, STTMode::batch);
    authorize(recognizer);
    if (!recognizer.supportsOnDeviceRecognition(chosen))
        throw STTError::protocolError(noModelMessage(chosen));

    TemporaryWav file;
    file.write(PCM::wav(pcm, options.sampleRate));
    const RecognitionRequest request{file.path(), chosen, options.keyterms.mid(0, maxContextualStrings)};
    const auto result = recognize(recognizer, request);
    QStringList languages;
    if (!result.text.isEmpty())
        languages.append(languageCode(chosen));
    return Transcript{result.text, result.words, languages, provider, model, STTMode::batch};
}

RecognitionResult recognize(SpeechRecognizer& recognizer, const RecognitionRequest& request)
{
    // The recognizer may call back more than once, and after a failure; the continuation
    // takes the first decisive call and ignores the rest.
    Continuation<RecognitionResult> answer;
    recognizer.recognize(request, [answer](std::optional<RecognitionResult> result,
                                           std::optional<RecognitionFailure> failure) {
        if (result && result->isFinal) {
            answer.resume(RecognitionResult{true, result->text.trimmed(), result->words});
        } else if (failure) {
            const bool heardNothing = failure->domain == u"kAFAssistantErrorDomain"
                && (failure->code == 1110 || failure->code == 203);
            if (heardNothing) {
                answer.resume(RecognitionResult{true, {}, {}});
                return;
            }
            answer.resumeThrowing(STTError::protocolError(QStringLiteral("On-device speech: ") + failure->description
                                                          + QStringLiteral(" (") + failure->domain + u' '
                                                          + QString::number(failure->code) + u')'));
        }
    });
    return answer.task().await();
}

} // namespace tovik::LegacySpeech
