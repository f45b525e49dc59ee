#pragma once

#include "core/cleanup/app_context.h"
#include "core/cleanup/cleaner.h"
#include "core/concurrency/serial_queue.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tovik {

// Dictations whose audio failed to transcribe, kept as a WAV file and a JSON sidecar each
// in the support folder's "failed-audio" and tried again every 30 seconds: transcribed,
// cleaned with the user's cleanup settings and the fix rules, and handed to onRecovered.
// One that failed 20 times, or is a day old, is given up and its files deleted.
class RetryQueue {
public:
    // The sidecar: what is needed to retry one dictation.
    struct Pending {
        QString audioFile; // a file name in the folder, not a path
        QDateTime createdAt; // UTC, whole seconds
        std::optional<QString> providerID;
        std::optional<QString> bundleID;
        std::optional<QString> appName;
        std::optional<QString> windowTitle;
        int attempts = 0;

        bool operator==(const Pending&) const = default;
    };

    static constexpr int maxAttempts = 20;
    static constexpr double maxAge = 86400;

    RetryQueue();
    ~RetryQueue();
    RetryQueue(const RetryQueue&) = delete;
    RetryQueue& operator=(const RetryQueue&) = delete;

    // First pass 15 seconds from now, then every 30 seconds, on the queue "tovik.retry".
    void start();
    // Keeps one failed dictation; the audio file's path, or none when it could not be written.
    std::optional<QString> enqueue(const QByteArray& pcm, const AppContext& context, const std::optional<QString>& providerID);
    // A take between the key's release and its history row: kept like a failed dictation
    // (WAV and sidecar, 0600) so that a process killed meanwhile offers it again at the next
    // start, but never retried by this process. Dropping it deletes both files; handOver()
    // leaves them to the queue (the take failed after all) and gives the audio's path.
    class HeldTake {
    public:
        explicit HeldTake(QString audioPath);
        ~HeldTake();
        HeldTake(const HeldTake&) = delete;
        HeldTake& operator=(const HeldTake&) = delete;
        QString handOver();

    private:
        QString m_audioPath;
    };
    static std::unique_ptr<HeldTake> hold(const QByteArray& pcm, const AppContext& context,
                                          const std::optional<QString>& providerID);
    // Whether this process holds the take whose audio is at path.
    static bool isHeld(const QString& audioPath);

    // Deletes every WAV and JSON file of the folder; failures are ignored.
    void removeAll();
    // Runs one pass now (it also runs on the timer); none while another pass is under way.
    void retryAll();
    // Whether a pass is under way, once every pass asked for before the call has begun.
    bool isRetrying() const;

    // The text of each dictation finished on retry; called on the retry task's thread.
    std::function<void(const QString& text)> onRecovered;
    // How a transcript is cleaned (tests replace it); none builds the user's cleaner.
    std::function<Cleaner::Result(const Cleaner::Input&)> clean;

    static QString folder();
    // The folder's WAV and JSON files, sorted by name; empty when it cannot be listed.
    static QStringList files();

    // The sidecar's JSON form: the field names as keys, dates as "2025-03-04T09:15:02Z",
    // absent optionals left out; reading needs audioFile, createdAt (in exactly that form)
    // and attempts.
    static QJsonObject toJson(const Pending& pending);
    static std::optional<Pending> pendingFromJson(const QByteArray& json);
    // "2025-03-04T09-15-02Z" for that moment: names sort in time order.
    static QString stamp(const QDateTime& at);

private:
    struct State;
    using Recovered = std::function<void(const QString&)>;
    using Clean = std::function<Cleaner::Result(const Cleaner::Input&)>;
    static void retry(State& state, const QString& sidecarPath, const Recovered& recovered, const Clean& clean);
    static void fire(const std::weak_ptr<State>& weak);
    static void discard(const QString& sidecarPath, const QString& audioPath, const QString& reason);

    std::shared_ptr<State> m_state;
};

} // namespace tovik
