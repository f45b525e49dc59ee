#pragma once

#include <QString>
#include <exception>

namespace tovik {

// The text an error is logged and shown with: description() of our own errors, what()
// of any other exception.
QString errorText(const std::exception_ptr& error);

} // namespace tovik
