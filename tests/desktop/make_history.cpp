// Writes a generated history of dictations (fakes/history_generator.h) into a history
// file, for the runs that read a big history as the program does: the page-switch
// benchmark and the click test's QA history.
// Usage: make_history <file> <dictations>     (the file is replaced)
//        make_history --qa <dictations>       (the QA history of the QA suite in the environment)

#include "core/brand/brand.h"
#include "core/store/dictation_store.h"
#include "core/store/record_codings.h"
#include "fakes/history_generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tovik"));
    const QStringList args = QCoreApplication::arguments();
    bool ok = false;
    const int count = args.size() == 3 ? args.at(2).toInt(&ok) : 0;
    if (!ok || count < 0) {
        std::fprintf(stderr, "usage: make_history <file>|--qa <dictations>\n");
        return 2;
    }
    QString file = args.at(1);
    if (file == QStringLiteral("--qa")) {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QDir().mkpath(tovik::Brand::supportDirectory());
        file = QDir(tovik::Brand::supportDirectory()).filePath(tovik::DictationStore::defaultFileName(env));
    }
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    try {
        tovik::test::HistoryOptions options;
        // Ending now: the Home page's recent rows and this week's figures have dictations.
        options.end = QDateTime::currentDateTimeUtc();
        options.perDay = 30;
        options.days = count / 30 + 120;
        const QList<tovik::DictationRecord> records = tovik::test::generateHistory(options).mid(0, count);
        tovik::DictationStore store(file);
        store.db().write([&](tovik::Connection& c) {
            const auto& coding = tovik::dictationCoding();
            for (auto it = records.rbegin(); it != records.rend(); ++it) {
                tovik::DictationRecord r = *it;
                r.id.reset();
                auto insert = c.cached(coding.insertSql());
                coding.bindInsert(insert, r);
                insert.run();
            }
        });
        std::printf("%s\n", qPrintable(file));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_history: %s\n", e.what());
        return 1;
    }
    return 0;
}
