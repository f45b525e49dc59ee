#pragma once

#include <QString>

namespace tovik::PillNote {

// Whether an error text names a network failure (the network is down or slow, a host
// cannot be reached, a connection broke), as opposed to a service that answered with an
// error. Texts of HTTP answers ("HTTP 503: …") are never network failures.
bool isNetwork(const QString& errorText);

} // namespace tovik::PillNote
