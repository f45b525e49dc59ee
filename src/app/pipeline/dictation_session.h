#pragma once

#include "app/insertion/frontmost_context.h"
#include "app/insertion/inserter.h"
#include "app/pipeline/audio_capture.h"
#include "core/providers/stt_provider.h"

#include <QByteArray>
#include <memory>
#include <mutex>
#include <optional>

namespace tovik {

// The session's audio as 16 kHz mono 16-bit samples; appended on the capture queue, read
// by the processing, and passed on to the speech stream once one is open. Every access
// holds the lock.
class PCMAccumulator {
public:
    void append(const QByteArray& chunk)
    {
        std::lock_guard guard(m_lock);
        m_buffer.append(chunk);
        if (m_stream)
            m_stream->send(chunk);
    }
    // The microphone starts before the stream opens: what it caught so far goes first,
    // then every later chunk, with no gap and nothing twice.
    void forward(const STTStreamPtr& stream)
    {
        std::lock_guard guard(m_lock);
        if (!m_buffer.isEmpty())
            stream->send(m_buffer);
        m_stream = stream;
    }
    QByteArray copy() const
    {
        std::lock_guard guard(m_lock);
        return m_buffer;
    }
    qsizetype size() const
    {
        std::lock_guard guard(m_lock);
        return m_buffer.size();
    }

private:
    mutable std::mutex m_lock;
    QByteArray m_buffer;
    STTStreamPtr m_stream;
};

// The uptime of the last chunk louder than the voice threshold.
class VoiceTracker {
public:
    void mark(double at)
    {
        std::lock_guard guard(m_lock);
        m_last = at;
    }
    double last() const
    {
        std::lock_guard guard(m_lock);
        return m_last;
    }

private:
    mutable std::mutex m_lock;
    double m_last = 0;
};

// A chord of Control and the dictation key being decided.
struct CommandChord {
    double since = 0; // uptime when it began
    bool late = false; // Control joined a dictation whose start cue had been given
    bool otherKey = false; // a shortcut key was seen

    bool operator==(const CommandChord&) const = default;
};

// One dictation, from the press that starts listening to the end of its processing.
// Read and written on the main thread only, except pcm and voice (their own locks).
struct DictationSession {
    DictationSession(double keyDownAt, AppContext context)
        : keyDownAt(keyDownAt)
        , context(std::move(context))
    {
    }

    double keyDownAt;
    AppContext context;
    std::shared_ptr<PCMAccumulator> pcm = std::make_shared<PCMAccumulator>();
    STTStreamPtr stream;
    STTProviderPtr provider;
    std::optional<QString> streamError;
    bool offline = false;
    std::optional<AudioCapture::StartInfo> mic;
    QString mode = QStringLiteral("hold");
    std::optional<double> releasedAt;
    bool finishShown = false;
    std::optional<double> firstAudio;
    std::optional<double> audioFinalAt;
    STTFinishTiming sttTiming;
    std::optional<double> pasteAt;
    std::optional<Inserter::Target> target;
    std::optional<Inserter::Target> startTarget;
    bool startInspectionDue = false; // startTarget is still to be read
    bool cancelled = false;
    std::shared_ptr<VoiceTracker> voice = std::make_shared<VoiceTracker>();
    double speculatedVoiceAt = 0;
    int speculations = 0;
    bool command = false;
    std::optional<QString> selection;
    std::optional<CommandChord> chord;
    bool cued = false;
    bool dormant = false;
    bool followUp = false;
    bool aborted = false;
};

using SessionPtr = std::shared_ptr<DictationSession>;

} // namespace tovik
