#include "core/providers/on_device_recognizer.h"

#include "core/model_hub/model_location.h"
#include "core/providers/pocketsphinx_recognizer.h"
#include "core/whisper/whisper_recognizer.h"

namespace tovik {

OnDeviceRecognizer::OnDeviceRecognizer(std::shared_ptr<SpeechRecognizer> whisper, std::function<bool()> whisperPresent,
                                       std::shared_ptr<SpeechRecognizer> fallback)
    : m_whisper(std::move(whisper))
    , m_whisperPresent(std::move(whisperPresent))
    , m_fallback(std::move(fallback))
{
}

std::shared_ptr<OnDeviceRecognizer> OnDeviceRecognizer::shared()
{
    static const std::shared_ptr<OnDeviceRecognizer> recognizer = [] {
        auto whisper = std::make_shared<whisper::WhisperRecognizer>(
            [] { return hub::knownOnDeviceModel(hub::onDeviceLanguage()); });
        auto present = [whisper = whisper.get()] { return whisper->hasModel(); };
        return std::make_shared<OnDeviceRecognizer>(std::move(whisper), std::move(present), PocketSphinxRecognizer::shared());
    }();
    return recognizer;
}

SpeechRecognizer& OnDeviceRecognizer::active() const
{
    return usesWhisper() ? *m_whisper : *m_fallback;
}

bool OnDeviceRecognizer::usesWhisper() const
{
    return m_whisper && m_whisperPresent && m_whisperPresent();
}

namespace {

// The Whisper recognizer's failures that mean it has no usable model, not a bad take.
bool noModel(const RecognitionFailure& failure)
{
    return failure.domain == whisper::WhisperRecognizer::errorDomain() && (failure.code == 1 || failure.code == 2);
}

} // namespace

void OnDeviceRecognizer::prepare(const QString& localeID)
{
    if (usesWhisper()) {
        try {
            m_whisper->prepare(localeID);
            return;
        } catch (const RecognitionError& error) {
            if (!noModel(error.failure()))
                throw;
        }
    }
    m_fallback->prepare(localeID);
}

void OnDeviceRecognizer::endBackgroundWork()
{
    if (m_whisper)
        m_whisper->endBackgroundWork();
}

void OnDeviceRecognizer::prepareInBackground(const QString& localeID)
{
    // pocketsphinx's decoder is not loaded ahead: it holds 75-90 MB of heap for as long as it
    // waits, while its load (0.4-0.6 s of a core) runs beside the capture at the press and
    // the decoder catches up on the speech before the key is let go.
    if (usesWhisper())
        m_whisper->prepareInBackground(localeID);
}

void OnDeviceRecognizer::recognize(const RecognitionRequest& request, Handler handler)
{
    if (!usesWhisper()) {
        m_fallback->recognize(request, std::move(handler));
        return;
    }
    m_whisper->recognize(request, [this, request, handler](std::optional<RecognitionResult> result,
                                                           std::optional<RecognitionFailure> failure) {
        if (failure && noModel(*failure)) {
            m_fallback->recognize(request, handler);
            return;
        }
        handler(std::move(result), std::move(failure));
    });
}

std::unique_ptr<LiveRecognition> OnDeviceRecognizer::startLive(const QString& localeID, const QString& microphone)
{
    if (usesWhisper()) {
        try {
            return m_whisper->startLive(localeID, microphone);
        } catch (const RecognitionError& error) {
            if (!noModel(error.failure()))
                throw;
        }
    }
    return m_fallback->startLive(localeID, microphone);
}

} // namespace tovik
