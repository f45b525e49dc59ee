#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What a spoken instruction asks command mode to do, and the shaping of the context texts
// sent with it. Pure and thread-safe.
namespace tovik::CommandRequest {

// The word cap of every context text a command sends (clipboard, screen, draft).
inline constexpr qsizetype maxContextWords = 6000;

// Case and diacritics folded, "’" made "'", white space and "¿", "¡" trimmed at both ends.
QString folded(const QString& text);

bool translatesScreen(const QString& instruction);
bool asksQuestion(const QString& instruction);
bool asksAboutScreen(const QString& instruction);
bool asksToInsert(const QString& instruction);
bool namesClipboard(const QString& instruction);
// An instruction that names the clipboard does not read the screen.
bool readsScreen(const QString& instruction);
// A selected bare web address (an address bar keeps its text selected), unless the
// instruction is about the link.
bool selectionIsJustAnAddress(const QString& selection, const QString& instruction);

// The English name of the language the instruction was spoken in, when three words or more
// make the guess at least 0.75 sure.
std::optional<QString> spokenLanguage(const QString& text);

// Outside text made unable to open or close one of the request's own tags.
QString neutralized(const QString& text);
// The text cut to `maxWords` words and followed by " …"; none when blank.
std::optional<QString> capped(const QString& text, qsizetype maxWords);
// The lines read from a window as one context text: spaces collapsed, blank, lone-symbol and
// recently repeated lines dropped, capped to `maxWords`.
std::optional<QString> screenText(const QStringList& lines, qsizetype maxWords);

} // namespace tovik::CommandRequest

// Whether a command's outcome goes to the answer card or into the text field.
namespace tovik::CommandRoute {

// Asked before the request: is the outcome expected in the answer card?
bool panelFirst(bool selected, bool fieldEditable, const QString& instruction);
// Asked when the reply is in.
bool toPanel(bool selected, bool after, bool fieldEditable, const QString& instruction, bool terminal);
// With no telling whether text is selected, only a question goes on.
bool proceedsWhenUnsure(const QString& instruction);

} // namespace tovik::CommandRoute
