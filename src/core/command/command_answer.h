#pragma once

#include <QString>
#include <optional>

// The answer card's fixed hints and its line naming what an answer was based on.
namespace tovik::CommandAnswer {

inline const QString hint = QStringLiteral("Hold the keys again to ask more.");
inline const QString escHint = QStringLiteral("Esc closes");

// What the answer was given to read.
enum class Read { selection, screen, draft, screenAndDraft, clipboard, nothing };

QString rawValue(Read read);
std::optional<Read> readOf(const QString& raw);

// Where the user was: a web application known from a browser's window title, Teams, or the
// application's own name.
std::optional<QString> place(const std::optional<QString>& appName, const std::optional<QString>& bundleID,
                             const std::optional<QString>& windowTitle);
// "Read from: Gmail, your draft"; none for `nothing`.
std::optional<QString> sourceLine(const std::optional<QString>& place, Read read);

} // namespace tovik::CommandAnswer
