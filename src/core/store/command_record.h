#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

namespace tovik {

// One Command Mode run as the history keeps it; one row of the table "command".
struct CommandRecord {
    static constexpr const char* databaseTableName = "command";

    CommandRecord() = default;
    // A new record, not inserted yet: every other field absent.
    explicit CommandRecord(QDateTime createdAt);

    std::optional<qint64> id; // absent until inserted
    QDateTime createdAt;
    std::optional<QString> appBundleID;
    std::optional<QString> appName;
    std::optional<QString> instruction;
    std::optional<QString> selectedText; // passed through kept() before it is stored
    std::optional<QString> resultText;
    std::optional<QString> selectionSource; // "follow up" for a follow-up run
    std::optional<QString> insertionMode; // "panel", "added-<outcome>", "follow up: <outcome>", ...
                                          // outcomes: "pasted", "typed", "copied", "kept", ...
    std::optional<QString> model;
    std::optional<QString> promptVersion;
    std::optional<double> latRewrite; // seconds of the model request
    std::optional<double> latTotal; // seconds of the whole run
    std::optional<QString> error;

    // The result was written at the cursor: nothing (or an empty text) was selected.
    bool wroteAtCursor() const;
    // The result was added after the selection.
    bool addedAfter() const;
    // The selection was captured in a way that leaves doubt.
    bool couldntTellSelection() const;

    // The insertion mode of a result added after the selection: "added-" + outcome.
    static QString added(const QString& outcome);
    // Whether an insertion mode says the result went into the field by keys: pasted, or typed
    // where no clipboard of ours reaches other applications; seen to arrive or not.
    static bool keyedIn(const QString& insertionMode);
    static const QSet<QString>& unsureSources();

    // How many characters of a long text the history keeps.
    static constexpr int keptSelectionCharacters = 5000;
    // The history's form of a long text: up to 5,100 characters it is kept whole; longer
    // ones keep their first 5,000 characters and a note of how many more there were.
    // Characters are user-perceived ones (grapheme clusters).
    static std::optional<QString> kept(const std::optional<QString>& text);

    bool operator==(const CommandRecord&) const = default;
};

} // namespace tovik
