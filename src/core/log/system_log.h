#pragma once

#include "core/log/log_line.h"

#include <QString>

namespace tovik {

// The system's log (syslog, hence the journal): identifier "com.kelm.tovik", each message
// tagged with the category "app". The text is sent as it is: Log scrubs it first.
void sendToSystemLog(LogLevel level, const QString& text);

} // namespace tovik
