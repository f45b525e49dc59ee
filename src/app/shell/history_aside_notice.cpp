#include "app/shell/history_aside_notice.h"

#include "app/shell/kept_aside_notice.h"

namespace tovik::HistoryAsideNotice {

Notice notice(const QString& keptAs)
{
    return keptAsideNotice(QStringLiteral("Your history couldn’t be read"),
                           QStringLiteral("Tovik started a new history, so new dictations are saved again. The damaged "
                                          "one is"),
                           keptAs);
}

} // namespace tovik::HistoryAsideNotice
