#pragma once

#include <QString>
#include <QUrl>
#include <exception>
#include <optional>

// The rules around invite codes: a personal code has 8 characters, an administrator's 12.
namespace tovik::InviteCode {

inline constexpr int personalLength = 8;
inline constexpr int adminLength = 12;

enum class Kind { personal, admin };

// Upper-cased, keeping only letters and numeric characters.
QString normalized(const QString& code);
// By the normalised length: 8 personal, 12 admin, else none.
std::optional<Kind> kind(const QString& code);
// The normalised code in groups of four joined by one blank.
QString pretty(const QString& code);
// The invite web page with the single query item "c" = the normalised code.
QUrl link(const QString& code);
// The link's text without "https://".
QString displayLink(const QUrl& link);
// The normalised code of a "tovik://invite?c=…" (or "code=") link when it has 8 or 12 characters.
std::optional<QString> code(const QUrl& link);
// The user message of a known refusal found in the error's text, or none.
std::optional<QString> message(const QString& errorDescription);
std::optional<QString> message(const std::exception_ptr& error);

} // namespace tovik::InviteCode
