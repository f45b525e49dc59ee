#include "core/export/export_command.h"

#include "core/error.h"
#include "core/export/data_exporter.h"
#include "core/log/log.h"
#include "core/store/dictation_store.h"

#include <QDir>
#include <QEventLoop>
#include <QMetaObject>
#include <cstdio>

namespace tovik::DataExporter {

namespace {

int failed(const QString& text)
{
    std::fputs(qPrintable(QStringLiteral("Export failed: ") + text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    return 1;
}

} // namespace

int runFromCommandLine(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--export-data"));
    if (at < 0 || at + 1 >= arguments.size())
        return failed(QStringLiteral("no folder given after --export-data"));
    const QString parent = QDir::current().absoluteFilePath(arguments.at(at + 1));

    std::shared_ptr<DictationStore> store;
    try {
        store = DictationStore::openDefault();
    } catch (const Error& error) {
        return failed(error.description());
    }

    const Task<Exported> task = exportInto(parent, store, static_cast<Account*>(nullptr));
    QEventLoop loop;
    task.then([&loop](const Task<Exported>&) {
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    if (!task.isDone())
        loop.exec();
    Log::flush();
    if (const auto error = task.error()) {
        try {
            std::rethrow_exception(error);
        } catch (const Error& e) {
            return failed(e.description());
        } catch (const std::exception& e) {
            return failed(QString::fromUtf8(e.what()));
        }
    }
    return 0;
}

} // namespace tovik::DataExporter
