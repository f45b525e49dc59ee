#pragma once

#include "core/concurrency/task.h"
#include "core/net/net_probe.h"
#include "core/providers/stt_provider.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tovik {

// The stream of an OpenAI model without a realtime session: it only gathers the audio while
// the key is held, and finish() sends it as one batch request under a time-out of the
// engine's finish time-out plus one second per 15 seconds of audio.
class OpenAIBufferedBatchStream final : public STTStream {
public:
    using Transcribe = std::function<Transcript(const QByteArray& pcm)>;

    OpenAIBufferedBatchStream(QString model, int sampleRate, double finishTimeout, Transcribe transcribe);

    void send(const QByteArray& pcm) override;
    Transcript finish() override;
    void cancel() override;
    // From the first request the stream made: when it was sent and when its answer began.
    STTFinishTiming finishTiming() override;

private:
    std::mutex m_lock;
    QString m_model;
    int m_sampleRate;
    double m_finishTimeout;
    Transcribe m_transcribe;
    QByteArray m_buffer;
    bool m_finished = false;
    bool m_cancelled = false;
    std::optional<Task<Transcript>> m_task;
    std::shared_ptr<NetProbe> m_probe = std::make_shared<NetProbe>();
};

} // namespace tovik
