#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tovik {

struct DictationRecord;
struct CommandRecord;

// The numbers kept about one sampled dictation.
struct DictationFacts {
    int rawChars = 0;
    int finalChars = 0;
    int rawWords = 0;
    int finalWords = 0;
    std::optional<QString> language;
    int fillersRemoved = 0;
    int selfCorrections = 0;
    int wordsChanged = 0;
    bool rewritten = false;
    std::optional<QString> cleanupPath;
    std::optional<QString> sttMode;
    std::optional<QString> insertion;
    std::optional<QString> mode;
    std::optional<int> insertedMs;
    std::optional<int> editedWords; // set by the book when the user edits the inserted text

    DictationFacts() = default;
    explicit DictationFacts(const DictationRecord& record);
    bool operator==(const DictationFacts&) const = default;
};

// The numbers kept about one sampled command.
struct CommandFacts {
    enum class Kind { write, rewrite, addAfter, answer, followUp };

    Kind kind = Kind::write;
    QString outcome; // "error", "none" or the insertion mode word
    std::optional<QString> error; // error kind
    std::optional<QString> source; // at most 40 characters
    int instructionChars = 0;
    int selectionChars = 0;
    int resultChars = 0;
    std::optional<int> totalMs;
    bool undone = false;
    std::optional<int> contextWords;
    std::optional<QString> contextSource;
    std::optional<bool> contextCut;
    std::optional<bool> contextUsed;

    CommandFacts() = default;
    explicit CommandFacts(const CommandRecord& record);
    bool operator==(const CommandFacts&) const = default;

    static QString rawValue(Kind kind); // "write", "rewrite", "add_after", "answer", "follow_up"
    static std::optional<Kind> kindFromRawValue(const QString& text);
};

// The text a command read besides its instruction, and where it came from.
struct CommandContext {
    enum class Source { selection, screen, clipboard, draft, screenAndDraft };

    Source source = Source::selection;
    QString text;

    bool operator==(const CommandContext&) const = default;

    static QString rawValue(Source source); // "selection", "screen", "clipboard", "draft", "screen+draft"
    // A usable selection; else screen and/or draft; else the clipboard; else none.
    static std::optional<CommandContext> read(const std::optional<QString>& selection,
                                              const std::optional<QString>& screen,
                                              const std::optional<QString>& draft,
                                              const std::optional<QString>& clipboard);
};

// How facts are keyed: field names in the book's file, snake case in an upload.
enum class FactsKeys { file, upload };

QJsonObject toJson(const DictationFacts& facts, FactsKeys keys);
QJsonObject toJson(const CommandFacts& facts, FactsKeys keys);
// File form; every non-optional key required, optional ones may be missing or null.
std::optional<DictationFacts> dictationFactsFromJson(const QJsonValue& value);
std::optional<CommandFacts> commandFactsFromJson(const QJsonValue& value);

namespace ProductFacts {
// Filler words of the raw text less those of the inserted text, never below 0.
int fillersRemoved(const std::optional<QString>& raw, const std::optional<QString>& inserted);
// Spoken self-correction phrases in the lower-cased raw text, non-overlapping.
int selfCorrections(const std::optional<QString>& raw);
// camelCase to snake_case.
QString snakeCase(const QString& key);
} // namespace ProductFacts

} // namespace tovik
