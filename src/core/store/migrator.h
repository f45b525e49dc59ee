#pragma once

#include "core/store/sqlite_connection.h"

#include <QString>
#include <functional>
#include <vector>

namespace tovik {

// Schema changes applied once each, in the order given. Applied migrations are recorded
// by identifier in a bookkeeping table of their own.
struct Migration {
    QString identifier;
    std::function<void(Connection&)> apply;
};

// Runs every migration not recorded yet, each in its own transaction together with the
// row that records it. Throws the first failure; those that committed before stay applied.
void migrate(Connection& connection, const std::vector<Migration>& migrations);

// The identifiers recorded so far, in the order they were applied.
QStringList appliedMigrations(Connection& connection);

} // namespace tovik
