#pragma once

#include "core/product_data/day_tally.h"
#include "core/product_data/onboarding_event.h"
#include "core/product_data/product_data_mode.h"
#include "core/product_data/product_facts.h"
#include "core/product_data/product_sample.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QProcessEnvironment>
#include <QUuid>
#include <functional>
#include <mutex>
#include <optional>

namespace tovik {

struct DictationRecord;
struct CommandRecord;

// The local, bounded queue of what the application tells the backend about its own use:
// one tally per day, onboarding events and sampled dictations and commands, kept in one
// JSON file. Nothing is recorded while the data-sharing mode is off. Thread-safe: one
// lock is held for each whole change, the file save included.
class ProductDataBook {
public:
    struct State {
        QList<DayTally> days; // in the order their days were first used
        QList<OnboardingEvent> onboarding; // oldest first
        QList<ProductSample> samples; // oldest first
        QString sampleDay; // the day the three counters below belong to
        int samplesToday = 0;
        qint64 charsToday = 0;
        std::optional<qint64> contextCharsToday;
        bool operator==(const State&) const = default;
    };

    // What one upload carries, and what to remove once the backend has it.
    struct Batch {
        QByteArray body;
        QMap<QString, qint64> days; // day key to the tally's size when the batch was built
        int onboarding = 0; // the first this many events
        QList<QUuid> samples;
    };

    static constexpr int maxDays = 40;
    static constexpr int maxEvents = 200;
    static constexpr qint64 maxSampleRowBytes = 850000;

    // The process-wide book over its file in the support folder.
    static ProductDataBook& shared();
    // The book's file name: "product-data.json", or "product-data-<suite>.json" for a
    // TOVIK_DEFAULTS_SUITE that names a file of that folder (other suites use the first).
    static QString fileName(const QProcessEnvironment& environment);

    // A book over that file, loaded at once; without one it lives in memory only. A file
    // that does not decode is moved aside to "<file>.bad" and the book starts empty.
    explicit ProductDataBook(std::optional<QString> path);
    ProductDataBook(const ProductDataBook&) = delete;
    ProductDataBook& operator=(const ProductDataBook&) = delete;

    // Where the mode comes from; by default the setting, read at every call.
    void setModeSource(std::function<ProductDataMode()> source);
    ProductDataMode mode() const;

    void record(const DictationRecord& dictation, bool secure, const QMap<QString, QString>& settings,
                const QDateTime& now);
    void record(const CommandRecord& command, const std::optional<CommandContext>& context, const QDateTime& now);
    void commandUndone(const QDateTime& now);
    void used(const QString& feature, const QDateTime& now);
    void edited(const QString& finalText, int words, const QDateTime& now);
    void onboarding(const QString& step, const QString& event, const std::optional<QString>& detail,
                    const QDateTime& now);
    // Adapts what is stored to a newly chosen mode: off empties, anonymized scrubs.
    void modeChanged(ProductDataMode mode);
    void clear();

    QList<ProductSample> samples() const;
    QList<DayTally> days() const;
    QList<OnboardingEvent> onboardingEvents() const;
    State state() const;

    // The next upload's body and what it carries; none when off, empty or unserialisable.
    std::optional<Batch> batch(const QMap<QString, QString>& meta, bool onboardingOnly) const;
    // Removes what an accepted batch carried.
    void sent(const Batch& batch, const QDateTime& now);

    // One upload at a time per book: begin answers false while another runs, and asks
    // the running one to go again (with everything, when either asked for everything).
    bool beginUpload(bool onboardingOnly);
    // Ends the running upload; a request that came meanwhile is handed back.
    std::optional<bool> endUpload();

private:
    void load();
    void save() const; // with the lock held
    qsizetype today(const QDateTime& now); // with the lock held
    void enqueue(ProductSample sample, const QDateTime& now); // with the lock held

    std::optional<QString> m_path;
    mutable std::mutex m_lock;
    State m_state;
    std::function<ProductDataMode()> m_mode;
    std::optional<QDateTime> m_onboardingStart;

    std::mutex m_flightLock;
    bool m_flying = false;
    std::optional<bool> m_again;
};

// The file form of the whole book.
QJsonObject toJson(const ProductDataBook::State& state);
std::optional<ProductDataBook::State> bookStateFromJson(const QByteArray& bytes);

} // namespace tovik
