#include "core/pipeline/audio_archive.h"

#include "core/brand/brand.h"
#include "core/brand/user_folders.h"
#include "core/brand/qa_harness.h"

#include <QDir>

namespace tovik {

QString QAHarness::supportSubfolder(const QString& name, const QProcessEnvironment& env)
{
    if (const auto suite = QAHarness::suite(env))
        return QStringLiteral("qa/") + QAHarness::fileSafe(*suite) + QStringLiteral("/") + name;
    return name;
}

QString AudioArchive::directory(const QString& name)
{
    const QString path =
        QDir(Brand::supportDirectory()).filePath(QAHarness::supportSubfolder(name, QProcessEnvironment::systemEnvironment()));
    UserFolders::makePrivateFolder(path);
    return path;
}

} // namespace tovik
