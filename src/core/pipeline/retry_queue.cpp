#include "core/pipeline/retry_queue.h"

#include "core/brand/brand.h"

#include <QDir>

namespace tovik {

QString RetryQueue::folder()
{
    return QDir(Brand::supportDirectory()).filePath(QStringLiteral("failed-audio"));
}

QStringList RetryQueue::files()
{
    const QDir dir(folder());
    QStringList paths;
    const QStringList patterns{QStringLiteral("*.wav"), QStringLiteral("*.json")};
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::CaseSensitive))
        paths.append(dir.filePath(name));
    paths.sort();
    return paths;
}

} // namespace tovik
