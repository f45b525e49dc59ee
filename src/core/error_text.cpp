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

QString errorKind(const QString& text)
{
    // Our own kinds are short words ("Model refused", "Bad response", "Model returned no text").
    constexpr qsizetype longestKind = 40;
    qsizetype colon = text.indexOf(QStringLiteral(": "));
    if (colon < 0 && text.size() <= longestKind && !text.contains(u'"'))
        return text;
    if (colon < 0 || colon > longestKind)
        colon = 0;
    const qsizetype rest = colon > 0 ? text.size() - colon - 2 : text.size();
    return (colon > 0 ? text.left(colon) : QStringLiteral("failed")) + QStringLiteral(" (") + QString::number(rest)
        + QStringLiteral(" characters)");
}

} // namespace tovik
