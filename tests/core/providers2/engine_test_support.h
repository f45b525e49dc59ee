#pragma once

#include "core/concurrency/task.h"
#include "core/concurrency/virtual_clock.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_provider.h"
#include "support/test_support.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovik::test {

// Keys long enough for the key store, set in the environment for one test.
inline constexpr char assemblyAIKey[] = "aai-test-key-0123456789";
inline constexpr char elevenLabsKey[] = "xi-test-key-0123456789";
inline constexpr char openAIKey[] = "sk-test-key-0123456789";

// Points one speech host setting at a local server for the life of the guard.
class HostGuard {
public:
    HostGuard(const QString& key, const QUrl& base);
    ~HostGuard();
    HostGuard(const HostGuard&) = delete;
    HostGuard& operator=(const HostGuard&) = delete;

private:
    QString m_key;
};

// `count` bytes of a steady tone (not silence), whole samples.
QByteArray tone(qsizetype bytes);
QByteArray silence(qsizetype bytes);

// Runs finish() in a task of its own, as the pipeline does.
Task<Transcript> finishing(const STTStreamPtr& stream);
Task<Transcript> transcribing(const STTProviderPtr& provider, const QByteArray& pcm, const STTOptions& options);

// The STTError a finished task failed with; a test failure when it did not fail with one.
std::optional<STTError> errorOf(const Task<Transcript>& task);
// Waits (in real time) until the task is done.
bool waitDone(const Task<Transcript>& task);

// Advances the clock once a timer is waiting, so that work scheduled by other threads is not
// skipped over.
void advanceWhenScheduled(VirtualClock& clock, double seconds, int timers = 1);

// The JSON object of a text frame.
QJsonObject jsonOf(const QByteArray& text);

} // namespace tovik::test
