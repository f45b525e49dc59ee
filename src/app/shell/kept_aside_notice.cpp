#include "app/shell/kept_aside_notice.h"

#include <QDir>
#include <QFileInfo>

namespace tovik {

Notice keptAsideNotice(const QString& title, const QString& whatHappened, const QString& keptAs)
{
    Notice out;
    out.icon = {Notice::Icon::Kind::warning, {}};
    out.title = title;
    const QFileInfo file(keptAs);
    QString folder = file.absolutePath();
    const QString home = QDir::homePath();
    if (folder.startsWith(home + u'/'))
        folder = u'~' + folder.mid(home.size());
    out.detail = whatHappened + QStringLiteral(" kept as ") + file.fileName() + QStringLiteral(" in ") + folder + u'.';
    out.duration = 8.0;
    out.waits = true;
    return out;
}

} // namespace tovik
