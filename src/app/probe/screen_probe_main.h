#pragma once

#include <QStringList>

namespace tovik {

// The "--screen-probe" switch over this desktop's services (AT-SPI, EWMH); returns the
// exit status. Needs no GUI application object.
int runScreenProbe(const QStringList& arguments);

} // namespace tovik
