#pragma once

#include "core/cleanup/app_context.h"
#include "core/command/command_extras.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command-mode request made with nothing selected: write new text at the cursor, or
// answer a question in the answer card.
namespace tovik::WritePrompt {

// Stored with each command run that used the prompt.
inline const QString version = QStringLiteral("w1.5");
// The whole answer the prompt asks for when the instruction needs selected text.
inline const QString needsSelection = QStringLiteral("<needs-selection/>");

const QString& system();

// The command-mode user message with no selection.
QString user(const QString& instruction, const std::optional<AppContext>& context, const QStringList& dictionary,
             const CommandExtras& extras);

// The output limit: the command-mode budget of the instruction with a floor of 1500.
qint64 maxOutputTokens(const QString& instruction);

// Whether the answer holds the needs-selection marker anywhere, written loosely
// ("< Needs_Selection >", "</needs selection>").
bool asksForSelection(const QString& answer);

} // namespace tovik::WritePrompt
