#pragma once

#include "core/concurrency/serial_queue.h"
#include "core/concurrency/task.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_kit_audio.h"
#include "core/providers/stt_kit_socket.h"
#include "core/providers/stt_provider.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// What the realtime streams over a text socket share: the stream's queue and socket, an
// outbox for the messages written before the service is ready, the audio cut into pieces
// of 0.1 s, and the one way to an end. finish() hands over to the stream, which answers
// with a transcript; a time-out, a failure or a cancel answers instead, and the socket is
// closed once answered. Audio sent after finish(), an end or a failure is dropped. Every
// field lives on the queue; the socket's callbacks and the timers hold the stream weakly. A
// stream dropped before its end closes its socket.
class RealtimeSocketStream : public STTStream, public std::enable_shared_from_this<RealtimeSocketStream> {
public:
    ~RealtimeSocketStream() override;

    void send(const QByteArray& pcm) final;
    Transcript finish() final;
    void cancel() final;

protected:
    RealtimeSocketStream(const QString& queueLabel, int sampleRate, double finishTimeout);

    // Makes the socket with `socketFactory` and opens it; the maker of the stream calls it once.
    void connect(const STTProviderKit::SocketFactory& socketFactory);
    // Runs `job` on the queue, or after `seconds` there, unless the stream is gone by then.
    void onQueue(std::function<void()> job);
    void after(double seconds, std::function<void()> job);
    SerialQueue& queue() { return m_queue; }

    // On the connection's side: decodes one message and hands what it says to the queue.
    virtual void receive(const QByteArray& bytes) = 0;

    // The rest, on the queue.
    virtual void handleClose(int code, const std::optional<QString>& reason) = 0;
    // One whole piece of the audio, before finish().
    virtual void sendPiece(const QByteArray& piece) = 0;
    // finish() was called on a stream in good standing; its answer is awaited.
    virtual void startFinishing() = 0;

    // Into the outbox until it opens, then straight out.
    void emit(const QString& text);
    // Out at once, past the outbox.
    void sendNow(const QString& text);
    // The service is ready: what waited goes out in order.
    void openOutbox();
    bool outboxOpen() const { return m_outboxOpen; }
    // The audio not handed out yet, cut to whole samples.
    QByteArray flushAudio();
    // Answers with STTError::timeout() unless answered within the finish time-out.
    void armFinishTimeout();
    void resolve(const Transcript& transcript);
    void resolve(const STTError& error);
    // Ends a waiting finish() with the first failure; later, finish() throws it.
    void fail(const STTError& error);
    bool finishing() const { return m_finishing; }
    bool done() const { return m_done; }
    bool awaitingAnswer() const { return m_continuation.has_value(); }

private:
    void beginFinish(const Continuation<Transcript>& completion);
    std::optional<Continuation<Transcript>> takeContinuation();
    void closeSocket();

    SerialQueue m_queue;
    double m_finishTimeout;
    std::shared_ptr<STTProviderKit::Socket> m_socket;
    bool m_outboxOpen = false;
    QStringList m_outbox;
    STTProviderKit::Chunker m_chunker;
    bool m_finishing = false;
    bool m_done = false;
    bool m_cancelled = false;
    std::optional<STTError> m_failure;
    std::optional<Continuation<Transcript>> m_continuation;
};

} // namespace tovik
