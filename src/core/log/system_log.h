#pragma once

#include "core/log/log_line.h"

#include <QString>

namespace tovik {

// The system's log (syslog, hence the journal): identifier "com.kelm.tovik", each message
// tagged with the category "app". Log scrubs the text first; its control characters are
// escaped here, as in the file.
void sendToSystemLog(LogLevel level, const QString& text);

} // namespace tovik
