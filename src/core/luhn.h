#pragma once

#include <QString>

namespace tovik {

// Whether a string of digits passes the Luhn check that card numbers carry; anything
// but digits fails. Both the log's scrubber and the product data's pseudonymizer read
// card numbers by it.
bool passesLuhn(const QString& digits);

} // namespace tovik
