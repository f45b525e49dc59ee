#pragma once

#include "core/store/migrator.h"

#include <vector>

namespace tovik {

// The history's migrations in the order they run: "v1", "v2-voice", "v3-commands".
const std::vector<Migration>& historyMigrations();

} // namespace tovik
