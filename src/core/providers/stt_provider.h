#pragma once

#include "core/providers/stt_options.h"
#include "core/providers/transcript.h"

#include <QByteArray>
#include <QUrl>
#include <memory>
#include <optional>

namespace tovik {

// One live transcription, fed while the user speaks. send() may be called from the audio
// capture thread while finish(), cancel(), currentTranscript() and finishTiming() are
// called from another; every stream serialises its own state.
//
// Calling order: any number of send() in audio order, then finish() once or cancel().
class STTStream {
public:
    virtual ~STTStream() = default;

    // Appends the next piece of 16-bit mono PCM. Never fails: trouble is reported by finish().
    virtual void send(const QByteArray& pcm) = 0;
    // Says no more audio follows and waits for the final transcript, or throws (an STTError
    // as a rule). Blocks the calling thread: run it in a Task. Cancelling that task cancels
    // the stream.
    virtual Transcript finish() = 0;
    // Abandons the stream; a waiting finish() fails with STTError::cancelled().
    virtual void cancel() = 0;
    // The text recognised so far, or none.
    virtual std::optional<Transcript> currentTranscript() { return std::nullopt; }
    virtual STTFinishTiming finishTiming() { return {}; }
};

// One engine. Engines hold no mutable state: the registry makes a new one whenever it is
// asked, and any number may exist and be used from several threads at once.
class STTProvider {
public:
    virtual ~STTProvider() = default;

    // Vendor, slash, model: "apple/speech".
    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    virtual bool supportsStreaming() const { return true; }
    virtual bool supportsBatch() const { return true; }
    // A new stream that is already connecting, or throws before any audio is taken.
    virtual std::shared_ptr<STTStream> openStream(const STTOptions& options) const = 0;
    // Transcribes a whole recording of 16-bit mono PCM at options.sampleRate. Blocks the
    // calling thread: run it in a Task.
    virtual Transcript transcribe(const QByteArray& pcm, const STTOptions& options) const = 0;
    // An address whose connection may be opened as listening starts.
    virtual std::optional<QUrl> warmURL() const { return std::nullopt; }
};

using STTProviderPtr = std::shared_ptr<const STTProvider>;
using STTStreamPtr = std::shared_ptr<STTStream>;

} // namespace tovik
