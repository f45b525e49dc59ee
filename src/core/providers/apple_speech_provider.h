#pragma once

#include "core/providers/legacy_speech.h"
#include "core/providers/speech_recognizer.h"
#include "core/providers/stt_provider.h"

#include <memory>
#include <optional>

namespace tovik {

// The on-device engine, "apple/speech": no key, no network. It runs the whole recording
// through the on-device recognizer (pocketsphinx) in one request and never streams. The
// stored id and name are the ones users have always had.
class AppleSpeechProvider final : public STTProvider {
public:
    // No locale follows the user's preferred language.
    explicit AppleSpeechProvider(std::optional<QString> localeID,
                                 std::shared_ptr<SpeechRecognizer> recognizer = defaultRecognizer());

    static std::shared_ptr<SpeechRecognizer> defaultRecognizer();
    // Whether on-device recognition can run at all (a model is installed).
    static bool isAvailable();

    const std::optional<QString>& localeID() const { return m_localeID; }

    QString id() const override;
    QString displayName() const override;
    bool supportsStreaming() const override { return false; }
    bool supportsBatch() const override { return true; }
    // Always throws: the engine has no live mode.
    std::shared_ptr<STTStream> openStream(const STTOptions& options) const override;
    Transcript transcribe(const QByteArray& pcm, const STTOptions& options) const override;

    // Loads the locale's model ahead of the first dictation, so that a dictation pays for
    // decoding only. Blocks; throws when no model fits or it cannot be loaded.
    void prepare() const;
    // The supported locale for the wanted one (or the preferred language), else "en-US"'s.
    static QString resolveLocale(const std::optional<QString>& localeID, const SpeechRecognizer& recognizer,
                                 const LegacySpeech::LocalePreferences& preferences
                                 = LegacySpeech::LocalePreferences::system());
    // Makes the locale's model ready; the recognizer's failure passes through.
    static void installAssets(const QString& localeID, SpeechRecognizer& recognizer);

private:
    std::optional<QString> m_localeID;
    std::shared_ptr<SpeechRecognizer> m_recognizer;
};

} // namespace tovik
