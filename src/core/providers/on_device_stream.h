#pragma once

#include "core/providers/speech_recognizer.h"
#include "core/providers/stt_provider.h"

#include <memory>

namespace tovik {

// The on-device engine's live stream. Opening it asks the recognizer for a live
// recognition on a worker of the stream's own (loading the model there when it is not in
// memory, beside the recording and never in its way); the audio is fed to it on that
// worker as it arrives, and whatever piled up meanwhile (behind the load, or a block being
// decoded) goes in one piece, never a capture buffer at a time, so finish() decodes only
// what is left. The text so far is
// there for a speculative cleanup. Cancelling or dropping the stream frees the decoder.
class OnDeviceStream final : public STTStream {
public:
    // `language` is the code the transcript names ("en"); `microphone` the input's name.
    OnDeviceStream(std::shared_ptr<SpeechRecognizer> recognizer, QString localeID, QString language,
                   QString microphone = QString());
    ~OnDeviceStream() override;
    OnDeviceStream(const OnDeviceStream&) = delete;
    OnDeviceStream& operator=(const OnDeviceStream&) = delete;

    void send(const QByteArray& pcm) override;
    Transcript finish() override;
    void cancel() override;
    std::optional<Transcript> currentTranscript() override;
    STTFinishTiming finishTiming() override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tovik
