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

// The rewrite system prompt.
const QString& system();

// The user message: the app line, the dictionary line, the instruction (trimmed) and the
// selection (unchanged), joined by line feeds. The app name and the dictionary words are
// made tag-safe.
QString user(const QString& instruction, const std::optional<QString>& selection,
             const std::optional<AppContext>& context, const QStringList& dictionary, const CommandExtras& extras);

// The number of words inside the message's first <instruction> block; 0 without one.
qint64 words(const QString& message);

// A rough token count: a quarter per ASCII character, one per CJK-like or astral
// character, a half for every other character.
double estimatedTokens(const QString& text);

// min(max(ceil(3 × estimatedTokens) + 256, floor), outputCeiling).
qint64 outputBudget(const QString& text, qint64 floor);

} // namespace tovik::CommandPrompt
