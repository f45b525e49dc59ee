#include "core/update/update_failure.h"

namespace tovik::AppUpdate {

Failure::Failure(Kind kind, QString detail, int64_t number)
    : Error(text(kind, detail, number))
    , m_kind(kind)
    , m_detail(std::move(detail))
    , m_number(number)
{
}

QString Failure::text(Kind kind, const QString& detail, int64_t number)
{
    switch (kind) {
    case Kind::download:
        return QStringLiteral("The update couldn't be downloaded: ") + detail;
    case Kind::tooLarge:
        return QStringLiteral("The update is over %1 MB, more than a Tovik build can be").arg(number / 1'000'000);
    case Kind::unzip:
        return QStringLiteral("Couldn't unpack the update: ") + detail;
    case Kind::wrongApp:
        return QStringLiteral("The download is a different app (") + detail + QLatin1Char(')');
    case Kind::notNewer:
        return QStringLiteral("The download is build %1, not newer").arg(number);
    case Kind::signature:
        return QStringLiteral("The update isn't signed by Tovik: ") + detail;
    case Kind::notNotarized:
        return QStringLiteral("Apple hasn't notarized the update: ") + detail;
    case Kind::cantReplace:
        return QStringLiteral("Tovik can't replace itself here: ") + detail;
    case Kind::checksum:
        return QStringLiteral("The download doesn't match the published checksum");
    case Kind::notAnApp:
        return QStringLiteral("The download has no Tovik.app inside");
    }
    return {};
}

bool cantUpdateItself(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return failure.cantUpdateItself();
    } catch (...) {
        return false;
    }
}

} // namespace tovik::AppUpdate
