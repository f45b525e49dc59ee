#pragma once

#include <QString>
#include <exception>

namespace tovik {

// The text a failure is logged and shown with: description() of our own errors, what()
// of any other exception, "unknown error" for anything else (and for no error at all).
QString errorText(const std::exception& error);
QString errorText(const std::exception_ptr& error);

// How a failure's text goes into the log: the kind our errors name first (before the first
// ": ") and the size of the rest, which may hold a model's answer or refusal in its words.
QString errorKind(const QString& text);

} // namespace tovik
