#include "core/log/system_log.h"

#include <mutex>
#include <syslog.h>

namespace tovik {

void sendToSystemLog(LogLevel level, const QString& text)
{
    static std::once_flag opened;
    std::call_once(opened, [] { ::openlog("com.kelm.tovik", LOG_PID, LOG_USER); });
    const int priority = level == LogLevel::info ? LOG_INFO : LOG_ERR;
    ::syslog(priority, "[app] %s", escapeControls(text).toUtf8().constData());
}

} // namespace tovik
