#pragma once

#include "core/account/account.h"

#include <memory>

namespace tovik {

// The application's one account: the backend of the settings, the session kept in the
// desktop's Secret Service. The shell starts it (start()), tells it of wakes
// (systemDidWake()) and hands it every "tovik:" URL it is opened with (handle()).
std::unique_ptr<Account> makeAppAccount();

} // namespace tovik
