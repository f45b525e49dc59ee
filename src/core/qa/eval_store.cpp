#include "core/qa/eval_store.h"

#include "core/brand/brand.h"

#include <QDir>

namespace tovik::EvalStore {

QString clipsFolder()
{
    return QDir(Brand::supportDirectory()).filePath(QStringLiteral("eval/clips"));
}

QStringList files()
{
    const QDir dir(clipsFolder());
    QStringList paths;
    const QStringList patterns{QStringLiteral("*.json"), QStringLiteral("*.wav")};
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::CaseSensitive))
        paths.append(dir.filePath(name));
    paths.sort();
    return paths;
}

} // namespace tovik::EvalStore
