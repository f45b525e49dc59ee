#pragma once

#include "core/cleanup/app_context.h"
#include "core/command/command_extras.h"

#include <QString>
#include <QStringList>
#include <optional>

// The rewrite request of command mode (a selection and a spoken instruction), and the
// user message it shares with the write and answer request.
namespace tovik::CommandPrompt {

// Stored with each rewrite's command record.
inline const QString version = QStringLiteral("c1.4");
inline constexpr qint64 minOutputTokens = 1000;
inline constexpr qint64 writeMinOutputTokens = 1500;
inline constexpr qint64 outputCeiling = 4000;
// Sizes in UTF-16 code units: the largest selection a rewrite sends, and the largest user
// message any command sends.
inline constexpr qsizetype maxSelectionCharacters = 200000;
inline constexpr qsizetype maxInputCharacters = 204000;

// The rewrite system prompt.
const QString& system();

// The user message, one block a line: the app, the dictionary, the extras' leading blocks,
// the instruction (trimmed), the language it was asked in, the selection (unchanged) and the
// extras' trailing blocks. The app name and the dictionary words are made tag-safe, and a
// selection cannot close its own block.
QString user(const QString& instruction, const std::optional<QString>& selection,
             const std::optional<AppContext>& context, const QStringList& dictionary, const CommandExtras& extras);

// The number of words inside the message's first <instruction> block; 0 without one.
qint64 words(const QString& message);

// A rough token count: a quarter per ASCII character, one per CJK-like or astral
// character, a half for every other character.
double estimatedTokens(const QString& text);

// min(max(ceil(3 × estimatedTokens) + 256, floor), outputCeiling).
qint64 outputBudget(const QString& text, qint64 floor);
inline qint64 maxOutputTokens(const QString& selection) { return outputBudget(selection, minOutputTokens); }

// The text of a reply that opens with an after tag (an addition, not a replacement), without
// a closing tag at its end; none otherwise.
std::optional<QString> addedText(const QString& reply);

// A reply cut where the model ran on past its answer: a second after block, a role or tag
// line, or a sentence in a writing system the source does not use.
struct RunOn {
    QString text;
    bool cut = false;
};
RunOn withoutRunOn(const QString& text, const QString& source, const QString& instruction);

// The addition as its own paragraph, pasted right after `base`.
QString joined(const QString& added, const QString& base);

// A text cut into its leading white space, its core and its trailing white space.
struct Split {
    QString leading;
    QString core;
    QString trailing;

    Split() = default;
    explicit Split(const QString& text);

    // The reply trimmed, and out of a code fence unless the core is fenced itself.
    QString clean(const QString& reply) const;
    // The cleaned reply inside this text's own surrounding white space.
    QString replacement(const QString& reply) const { return leading + clean(reply) + trailing; }
    bool isUnchanged(const QString& reply) const { return clean(reply) == core; }

    bool operator==(const Split&) const = default;
};

} // namespace tovik::CommandPrompt
