#pragma once

#include "core/providers/speech_recognizer.h"
#include "core/providers/stt_options.h"
#include "core/providers/transcript.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One file recognition on the on-device recognizer: the choice of a locale it can run
// without the network, the permission, a temporary WAV file and one final result.
namespace tovik::LegacySpeech {

// A locale the recognizer knows, and whether it runs without the network.
struct Candidate {
    QString id;
    bool onDevice = false;

    bool operator==(const Candidate&) const = default;
};

// The user's language preferences, most preferred first, and the region of the current locale.
struct LocalePreferences {
    QStringList preferredLanguages;
    std::optional<QString> region;

    // From the system locale; the "C" and "POSIX" locales state no preference.
    static LocalePreferences system();
};

bool isAvailable(const SpeechRecognizer& recognizer);
// Throws STTError "Speech recognition not allowed" unless permission is (or gets) granted.
void authorize(SpeechRecognizer& recognizer);
// The locale to recognise in, or throws an STTError.
QString locale(const std::optional<QString>& localeID, const SpeechRecognizer& recognizer,
               const LocalePreferences& preferences = LocalePreferences::system());
// The best on-device candidate for `wanted`: exact, then same language in the preferred
// region, then a well-known locale of the language, then the first in code-point order.
std::optional<QString> pick(const QString& wanted, const std::optional<QString>& preferredRegion,
                            const QList<Candidate>& candidates);
// What a recognizer with no model installed at all fails with.
QString noModelInstalledMessage();
// The language part of a locale identifier ("de" of "de_CH"), or "en" when there is none.
QString languageCode(const QString& localeID);

// Blocks until the recognizer answers: run it in a Task.
Transcript transcribe(const QByteArray& pcm, const STTOptions& options, const std::optional<QString>& localeID,
                      SpeechRecognizer& recognizer,
                      const LocalePreferences& preferences = LocalePreferences::system());
// The first decisive answer of the recognizer: a final result (trimmed) or a failure.
RecognitionResult recognize(SpeechRecognizer& recognizer, const RecognitionRequest& request);

} // namespace tovik::LegacySpeech
