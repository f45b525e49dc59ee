#pragma once

#include "core/error.h"
#include "core/providers/transcript.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace tovik {

// One file recognition request of the on-device recognizer.
struct RecognitionRequest {
    // A WAV file of 16-bit mono PCM.
    QString audioFile;
    QString localeID;
    // Phrases the recognizer may favour (at most 100).
    QStringList contextualStrings;
    bool requiresOnDeviceRecognition = true;
    bool shouldReportPartialResults = false;
    bool addsPunctuation = true;

    bool operator==(const RecognitionRequest&) const = default;
};

// A recognition result; only a final one ends the recognition.
struct RecognitionResult {
    bool isFinal = false;
    QString text;
    // Timed words, where the recognizer gives them.
    QList<TranscriptWord> words;

    bool operator==(const RecognitionResult&) const = default;
};

// A failure reported by the recognizer: where it comes from, its code and its text.
struct RecognitionFailure {
    QString domain;
    int code = 0;
    QString description;

    bool operator==(const RecognitionFailure&) const = default;
};

enum class SpeechAuthorization { notDetermined, denied, restricted, authorized };

// A recognition fed while the user speaks: from one thread at a time, in audio order.
// Dropping it ends the recognition and frees what it holds.
class LiveRecognition {
public:
    virtual ~LiveRecognition() = default;
    // The next 16 kHz mono samples. Throws RecognitionError.
    virtual void feed(std::span<const std::int16_t> samples) = 0;
    // The text recognised so far.
    virtual QString partialText() const = 0;
    // Recognises what is left and gives the final result (trimmed). Throws RecognitionError.
    virtual RecognitionResult finish() = 0;
    // Says, from any thread, that the take has ended and finish() is coming: work under way
    // that pays only while the user goes on speaking stops.
    virtual void ending() {}
};

// The on-device speech recognizer the on-device engine drives. One implementation runs
// pocketsphinx; tests use a fake where real decoding is not the point.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    // Called once or more per recognition, with a result or a failure, from any thread.
    using Handler = std::function<void(std::optional<RecognitionResult>, std::optional<RecognitionFailure>)>;

    // The locale identifiers the recognizer knows, in no particular order.
    virtual QStringList supportedLocales() const = 0;
    // Whether the locale can be recognised with what is installed on this machine.
    virtual bool supportsOnDeviceRecognition(const QString& localeID) const = 0;
    virtual SpeechAuthorization authorizationStatus() const = 0;
    // Asks for permission and answers once with the new status.
    virtual SpeechAuthorization requestAuthorization() = 0;
    // Gets the locale's model ready, so that a later recognition pays only for decoding.
    // Throws RecognitionError when it cannot.
    virtual void prepare(const QString& localeID) = 0;
    // The same without blocking the caller, where the recognizer has a thread for it: the
    // model is made ready there and a failure is logged (the next recognition meets it).
    // Here, for recognizers without one, prepare() on the caller's thread; never throws.
    virtual void prepareInBackground(const QString& localeID);
    // Ends what prepareInBackground() left running and every recognition's decode under way
    // (they give up; none starts after this), before the process exits: a library's exit
    // handlers must not run under a thread still inside it (oneDNN's did, under the
    // preparation of a quit right after the start). Nothing where there is no such thread.
    virtual void endBackgroundWork() {}
    // Runs one recognition; the handler may be called before this returns.
    virtual void recognize(const RecognitionRequest& request, Handler handler) = 0;
    // Starts a recognition fed while the user speaks; blocks while the locale's model loads.
    // `microphone` names the input (empty: not known): what a recognizer learns of the
    // voice and the room it keeps per microphone. Throws RecognitionError, as recognizers
    // without a live mode do.
    virtual std::unique_ptr<LiveRecognition> startLive(const QString& localeID, const QString& microphone = QString());
};

// What prepare() throws.
class RecognitionError final : public Error {
public:
    explicit RecognitionError(RecognitionFailure failure)
        : Error(failure.description)
        , m_failure(std::move(failure))
    {
    }
    const RecognitionFailure& failure() const { return m_failure; }

private:
    RecognitionFailure m_failure;
};

inline void SpeechRecognizer::prepareInBackground(const QString& localeID)
{
    try {
        prepare(localeID);
    } catch (const Error&) {
        // The recognition that follows meets it again and says so.
    }
}

inline std::unique_ptr<LiveRecognition> SpeechRecognizer::startLive(const QString&, const QString&)
{
    throw RecognitionError({QStringLiteral("tovik"), 1, QStringLiteral("This recognizer has no live mode")});
}

} // namespace tovik
