#include "app/clicktest/click_check.h"

#include <QStringList>

namespace tovik::clicktest {

QList<Check> filterChecks(const QList<Check>& checks, const std::optional<QString>& only,
                          const std::optional<QString>& skip)
{
    const auto matches = [](const Check& check, const QString& filter) {
        for (const QString& prefix : filter.split(u'|', Qt::SkipEmptyParts))
            if (check.name.startsWith(prefix))
                return true;
        return false;
    };
    QList<Check> kept;
    for (const Check& check : checks)
        if ((!only || matches(check, *only)) && !(skip && matches(check, *skip)))
            kept.append(check);
    return kept;
}

} // namespace tovik::clicktest
