#pragma once

#include "core/cleanup/app_context.h"
#include "core/cleanup/cleanup_output.h"
#include "core/cleanup/cleanup_provider.h"
#include "core/cleanup/cleanup_race.h"
#include "core/providers/transcript.h"
#include "core/text/dictation_style.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tovik {

// Turns the raw transcript of one dictation into the text to insert: the fast path for
// short or unformatted dictations, else the model (a reused speculation or a new request,
// hedged by a second identical request and bounded by a deadline), with local rules as
// the fall-back. Writes nothing to the log: the caller records the result. Shared by
// reference; one per chosen cleanup provider.
class Cleaner final {
public:
    struct Input {
        Transcript transcript;
        std::optional<AppContext> context;
        // Whether the insertion point begins a sentence.
        bool sentenceStart = true;
        QStringList dictionary;
        std::optional<DictationStyle::Choice> style;
        // The user's cleanup cap, read on the main thread when the dictation's cleanup starts.
        std::optional<double> cap;

        bool operator==(const Input&) const = default;
    };

    // Declaration order is the stored order; the stored names are those of rawValue().
    enum class Path { fastPath, llm, speculative, fallback, capped, empty, snippet };

    struct Result {
        QString text;
        Path path = Path::empty;
        // The model's answer; only on the paths llm and speculative.
        std::optional<CleanupOutput> llm;
        // Why no model answer was used; only on the paths fallback and capped of clean().
        std::optional<QString> error;
        // Time spent in clean(), on the monotonic clock; 0 from rulesOnly() and snippet().
        double seconds = 0;
        // Whether the race launched the hedge request.
        bool hedged = false;

        // The result of a dictation that is a whole snippet cue.
        static Result snippet(const QString& text) { return {text, Path::snippet, std::nullopt, std::nullopt, 0, false}; }

        bool operator==(const Result&) const = default;
    };

    static QString rawValue(Path path);                       // "fast", "llm", ...
    static std::optional<Path> pathFromRaw(const QString& raw); // none for any other text

    explicit Cleaner(CleanupProviderPtr provider);
    Cleaner(const Cleaner&) = delete;
    Cleaner& operator=(const Cleaner&) = delete;

    // Tunables, seconds. The owner may change them between calls, never during one.
    double baseDeadline = 3.0;     // for up to 25 words
    double perWordDeadline = 0.04; // per word beyond 25
    double baseHedge = 1.2;
    double perWordHedge = 0.01;
    bool fastPathEnabled = true;
    // The longest hedge delay while a cap is set.
    double cappedHedge = 0.7;

    // Blocks until the result (at most the deadline when the model is asked): run it in a
    // Task. Never throws: every failure is a result.
    Result clean(const Input& input);
    // May start a model request for a partial transcript, reused by a clean() whose input
    // has the same key; unanswered at the hedge delay (of the input's cap), it is hedged by
    // an identical request, which that clean() races too. Returns at once; safe from any thread.
    void speculate(const Input& input);
    // Cancels and forgets every speculation.
    void clearSpeculation();
    // What local rules alone give, with no model request.
    Result rulesOnly(const Input& input) const;

    // Fillers and spoken commands, trimmed, the first letter upper-cased; casual drops the
    // final period of a one-line text.
    static QString lightFormat(const QString& text, bool casual);

    double deadline(qint64 wordCount) const;
    double hedgeDelay(qint64 wordCount, std::optional<double> cap = std::nullopt) const;
    // The deadline, or the cap when it is shorter; second: whether the cap decided.
    std::pair<double, bool> effectiveDeadline(qint64 wordCount, std::optional<double> cap = std::nullopt) const;

    // The output budget of a request about the text: min(max(3 × words + 64, 128), 8000).
    static qint64 maxTokens(const QString& text);

private:

    QString key(const Input& input) const;
    std::optional<Result> beforeModel(const Input& input, const QString& trimmed, bool casual, bool fastPath) const;

    CleanupProviderPtr m_provider;
    // The identical second request of a speculation, sent at the hedge delay after it while
    // the key is still held; armed for the newest speculation only.
    struct SpeculationHedge {
        std::mutex lock;
        bool closed = false; // answered, taken over, cleared or outdated: the timer launches nothing
        std::optional<CleanupTask> task;
        Timer timer;
        // Stops the hedge from launching; the hedge launched already, if any.
        std::optional<CleanupTask> close();
    };
    // A request started on a partial transcript, and when (uptime seconds).
    struct Speculation {
        CleanupTask task;
        double startedAt = 0;
        std::shared_ptr<SpeculationHedge> hedge;
    };

    std::mutex m_lock; // guards m_speculative only
    std::map<QString, Speculation> m_speculative;
};

} // namespace tovik
