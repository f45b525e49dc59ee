#pragma once

#include "core/error.h"

#include <QString>
#include <exception>

namespace tovik {

// The text of a failure: an Error's description, another exception's what().
inline QString describeError(const std::exception& error)
{
    if (const auto* typed = dynamic_cast<const Error*>(&error))
        return typed->description();
    return QString::fromUtf8(error.what());
}

inline QString describeError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return describeError(caught);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace tovik
