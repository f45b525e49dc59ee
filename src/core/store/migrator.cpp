#include "core/store/migrator.h"

#include <QStringList>
#include <sqlite3.h>

namespace tovik {

namespace {
constexpr const char* createBookkeeping =
    R"(CREATE TABLE IF NOT EXISTS "schema_migrations" ("identifier" TEXT NOT NULL PRIMARY KEY))";
}

QStringList appliedMigrations(Connection& connection)
{
    connection.execute(createBookkeeping);
    QStringList identifiers;
    auto statement = connection.prepare(QByteArrayLiteral(R"(SELECT "identifier" FROM "schema_migrations" ORDER BY rowid)"));
    while (statement.step())
        identifiers.append(statement.text(0));
    return identifiers;
}

void migrate(Connection& connection, const std::vector<Migration>& migrations)
{
    const QStringList applied = appliedMigrations(connection);
    for (const auto& migration : migrations) {
        if (applied.contains(migration.identifier))
            continue;
        connection.execute("BEGIN IMMEDIATE");
        try {
            migration.apply(connection);
            auto record = connection.prepare(QByteArrayLiteral(R"(INSERT INTO "schema_migrations" ("identifier") VALUES (?))"));
            record.bind(1, migration.identifier);
            record.run();
            connection.execute("COMMIT");
        } catch (...) {
            if (!sqlite3_get_autocommit(connection.handle()))
                sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

} // namespace tovik
