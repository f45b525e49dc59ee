#include "app/shell/history_aside_notice.h"

#include <QDir>
#include <QFileInfo>

namespace tovik::HistoryAsideNotice {

Notice notice(const QString& keptAs)
{
    Notice out;
    out.icon = {Notice::Icon::Kind::warning, {}};
    out.title = QStringLiteral("Your history couldn’t be read");
    const QFileInfo file(keptAs);
    QString folder = file.absolutePath();
    const QString home = QDir::homePath();
    if (folder.startsWith(home + u'/'))
        folder = u'~' + folder.mid(home.size());
    out.detail = QStringLiteral("Tovik started a new history, so new dictations are saved again. The damaged one is kept as ")
                 + file.fileName() + QStringLiteral(" in ") + folder + u'.';
    out.duration = 8.0;
    out.waits = true;
    return out;
}

} // namespace tovik::HistoryAsideNotice
