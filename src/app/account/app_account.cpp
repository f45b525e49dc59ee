#include "app/account/app_account.h"

#include "platform/secrets/secret_service_store.h"

namespace tovik {

std::unique_ptr<Account> makeAppAccount()
{
    return std::make_unique<Account>(std::make_shared<platform::SecretServiceStore>());
}

} // namespace tovik
