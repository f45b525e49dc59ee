#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace tovik {

// When each stage of one dictation's processing was reached, in seconds after the
// trigger key was released, with a few facts about the speech stream and the cleanup
// connection. Callers measure on the uptime clock and pass the times in.
struct DictationTimeline {
    // In the order of the log line and of the summary rows.
    enum class Stage { audioFinal, sttSent, sttFirstByte, sttFinal, cleanupStart, cleanupEnd, paste };

    DictationTimeline() = default;
    DictationTimeline(QDateTime date, double audioSeconds, QString path)
        : date(std::move(date))
        , audioSeconds(audioSeconds)
        , path(std::move(path))
    {
    }

    // When the dictation happened (wall clock).
    QDateTime date;
    double audioSeconds = 0;
    // The cleanup route taken.
    QString path;
    // Seconds from key release, by stage raw value; a stage that did not happen has no entry.
    QMap<QString, double> after;
    // Whether the dictation's first cleanup request found an open connection.
    std::optional<bool> cleanupReused;
    // Seconds that request spent connecting when it did not reuse one.
    std::optional<double> cleanupConnect;
    // Seconds from key press until the live speech stream was ready.
    std::optional<double> sttReady;

    // The seconds stored for a stage, and setting them as given (none removes the entry).
    std::optional<double> operator[](Stage stage) const;
    void set(Stage stage, std::optional<double> seconds);
    // Stores `at` - keyUp (both uptime seconds), raised to 0: an event before the key
    // release counts as at the release. No time changes nothing.
    void mark(Stage stage, std::optional<double> at, double keyUp);

    // "timeline: audio 12 · sent 50 ms (cleanup connection reused, ...)".
    QString line() const;

    static QList<Stage> allStages();
    static QString rawValue(Stage stage);
    static std::optional<Stage> stageFromRawValue(QStringView raw);
    // The display label ("Speech first byte").
    static QString label(Stage stage);

    bool operator==(const DictationTimeline&) const = default;
};

// {"date": seconds since 2001-01-01 UTC, "audioSeconds", "path", "after": {raw: seconds},
// and "cleanupReused", "cleanupConnect", "sttReady" only when set}. Encoding fails on a
// number that JSON cannot hold (infinite or NaN); reading fails on a missing or
// mistyped key (a null optional reads as unset).
std::optional<QJsonObject> toJson(const DictationTimeline& timeline);
std::optional<DictationTimeline> dictationTimelineFromJson(const QJsonObject& object);

} // namespace tovik
