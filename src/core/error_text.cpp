#include "core/error_text.h"

#include "core/error.h"

namespace tovik {

namespace {
const QString unknown = QStringLiteral("unknown error");
}

QString errorText(const std::exception& error)
{
    if (const auto* typed = dynamic_cast<const Error*>(&error))
        return typed->description();
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr& error)
{
    if (!error)
        return unknown;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return errorText(caught);
    } catch (...) {
        return unknown;
    }
}

} // namespace tovik
