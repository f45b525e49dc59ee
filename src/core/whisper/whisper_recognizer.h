#pragma once

#include "core/providers/speech_recognizer.h"
#include "core/whisper/whisper_engine.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tovik::whisper {

// The on-device recognizer over a Whisper checkpoint. The checkpoint is loaded on first use
// or by prepare() and then kept; its weights are file pages, mapped into the process while
// dictations follow each other and taken out of it (left in the page cache, from where the
// next press maps them again) once none has used them for `mappedSeconds`, with the heap the
// decodes freed, and right after a prepareInBackground(); the code they ran goes after
// `idleSeconds`. A live recognition transcribes each finished stretch of speech while the user
// goes on talking, so that the release waits only for the last one. The languages are the checkpoint's; no permission is needed.
class WhisperRecognizer final : public SpeechRecognizer {
public:
    // The checkpoint to use now, or none when no model is on this computer.
    using Locate = std::function<std::optional<ModelFolder>()>;
    using Load = std::function<std::shared_ptr<const WhisperEngine>(const ModelFolder&)>;
    using Languages = std::function<QStringList(const ModelFolder&)>;

    // Two minutes, as the pocketsphinx decoders: a reload would land on a press.
    static constexpr double defaultIdleSeconds = 120;
    // Mapping the weights in again is a page-table fill from the page cache (14 ms for base.en's
    // 187 MB) on the stream's worker while the user speaks; held for two minutes they made a
    // window opened after a dictation 190 MB bigger.
    static constexpr double defaultMappedSeconds = 10;

    explicit WhisperRecognizer(Locate locate, Load load = loadEngine, Languages languages = folderLanguages,
                               double idleSeconds = defaultIdleSeconds, double mappedSeconds = defaultMappedSeconds);
    ~WhisperRecognizer() override;

    // Whether a checkpoint is on this computer.
    bool hasModel() const;
    // Whether the checkpoint is loaded (ready for a decode).
    bool loaded() const;
    // Whether its weights are mapped into the process now.
    bool resident() const;

    // "en-US" for English and the bare code for every other language the checkpoint
    // speaks; nothing without a checkpoint.
    QStringList supportedLocales() const override;
    bool supportsOnDeviceRecognition(const QString& localeID) const override;
    SpeechAuthorization authorizationStatus() const override { return SpeechAuthorization::authorized; }
    SpeechAuthorization requestAuthorization() override { return SpeechAuthorization::authorized; }
    // Loads the checkpoint on the calling thread (when it is not in memory); throws
    // RecognitionError when there is none or it cannot be loaded.
    void prepare(const QString& localeID) override;
    // The same on the recognizer's own thread, with one short decode of quiet, the weights
    // then left unmapped (in the page cache): returns at once. A recognition that starts
    // meanwhile waits for this load instead of making its own; a failure is logged, and the
    // next recognition meets it (and falls back). Nothing when loaded or under way.
    void prepareInBackground(const QString& localeID) override;
    void endBackgroundWork() override;
    // Reads the WAV file and decodes it on the calling thread; the handler is called once.
    void recognize(const RecognitionRequest& request, Handler handler) override;
    std::unique_ptr<LiveRecognition> startLive(const QString& localeID, const QString& microphone = QString()) override;

    static QString errorDomain() { return QStringLiteral("whisper"); }

    // What the recognizer and its live recognitions share.
    struct State;

private:
    std::shared_ptr<State> m_state;
    std::mutex m_preparerMutex;
    // Joined before the recognizer goes (the thread holds the state, not the recognizer).
    std::thread m_preparer;
};

} // namespace tovik::whisper
