#pragma once

#include "core/providers/legacy_speech.h"
#include "core/providers/speech_recognizer.h"
#include "core/providers/stt_provider.h"

#include <memory>
#include <optional>

namespace tovik {

// The on-device engine, "apple/speech": no key, no network. Its live stream decodes while
// the user speaks, on the on-device recognizer (pocketsphinx); a whole recording (the
// recovery run, the retry queue, the fall-back after a network failure) goes through it
// in one request. A locale without an installed model falls back to en-US. The stored id
// and name are the ones users have always had.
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
    bool supportsStreaming() const override { return true; }
    bool supportsBatch() const override { return true; }
    // Returns at once; the model loads on the stream's worker. Throws when no model fits.
    std::shared_ptr<STTStream> openStream(const STTOptions& options) const override;
    Transcript transcribe(const QByteArray& pcm, const STTOptions& options) const override;

    // Loads the locale's model ahead of the first dictation, so that a dictation pays for
    // decoding only. Blocks; throws when no model fits or it cannot be loaded.
    void prepare() const;
    // The supported locale for the wanted one (or the preferred language), else "en-US"'s.
    // Throws when no model is installed at all, or neither has one.
    static QString resolveLocale(const std::optional<QString>& localeID, const SpeechRecognizer& recognizer,
                                 const LegacySpeech::LocalePreferences& preferences
                                 = LegacySpeech::LocalePreferences::system());
    // Makes the locale's model ready; the recognizer's failure passes through.
    static void installAssets(const QString& localeID, SpeechRecognizer& recognizer);

private:
    QString resolvedLocale() const;

    std::optional<QString> m_localeID;
    std::shared_ptr<SpeechRecognizer> m_recognizer;
};

} // namespace tovik
