#include "app/clicktest/click_check.h"

#include <QStringList>

namespace tovik::clicktest {

QList<Check> filterChecks(const QList<Check>& checks, const std::optional<QString>& only)
{
    if (!only)
        return checks;
    const QStringList prefixes = only->split(u'|', Qt::SkipEmptyParts);
    QList<Check> kept;
    for (const Check& check : checks)
        for (const QString& prefix : prefixes)
            if (check.name.startsWith(prefix)) {
                kept.append(check);
                break;
            }
    return kept;
}

} // namespace tovik::clicktest
