#include "core/account/account.h"

#include "core/error.h"

namespace tovik {

Account::Account(QObject* parent)
    : QObject(parent)
{
}

bool Account::isSignedIn() const
{
    return false;
}

Task<std::optional<QByteArray>> Account::exportServerData()
{
    return Task<std::optional<QByteArray>>::failed(std::make_exception_ptr(Error(QStringLiteral("Not signed in"))));
}

} // namespace tovik
