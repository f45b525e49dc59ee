#include "core/store/dictation_store.h"

#include "core/brand/brand.h"
#include "core/brand/qa_harness.h"
#include "core/store/history_schema.h"

#include <QDir>

namespace tovik {

namespace {

std::unique_ptr<DatabaseQueue> openQueue(const QString& path, const QString& label)
{
    auto connection = Connection::open(path);
    migrate(*connection, historyMigrations());
    return std::make_unique<DatabaseQueue>(std::move(connection), label);
}

} // namespace

DictationStore::DictationStore(const QString& path)
    : m_db(openQueue(path, QStringLiteral("tovik")))
{
}

DictationStore::DictationStore()
    : m_db(openQueue(QString(), QString()))
{
}

QString DictationStore::defaultFileName(const QProcessEnvironment& env)
{
    if (const auto suite = QAHarness::suite(env))
        return QStringLiteral("tovik-") + QAHarness::fileSafe(*suite) + QStringLiteral(".sqlite");
    return QStringLiteral("tovik.sqlite");
}

std::shared_ptr<DictationStore> DictationStore::openDefault()
{
    const QString file = defaultFileName(QProcessEnvironment::systemEnvironment());
    return std::make_shared<DictationStore>(QDir(Brand::supportDirectory()).filePath(file));
}

void DictationStore::forgetFieldExcerpts()
{
    m_db->write([](Connection& c) {
        c.execute(R"(UPDATE "dictation" SET "editedText" = NULL WHERE "editedText" IS NOT NULL)");
    });
}

DictationStore::AudioNotRemoved::AudioNotRemoved(DictationRecord record, const QString& reason)
    : Error(QStringLiteral("The dictation was deleted, but not its audio. ") + reason)
    , m_record(std::move(record))
{
}

} // namespace tovik
