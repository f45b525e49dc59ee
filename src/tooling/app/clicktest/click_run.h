#pragma once

#include <QStringList>

namespace tovik::clicktest {

// "--click-test": the program's self-test of its own windows on a real desktop. It opens
// the main window over the QA history (never the user's own: outside a QA run it prints
// "FAIL no store" and ends with status 1), walks the checks, prints one line each and
// ends with status 0 when none failed, 1 otherwise. CLICKTEST_ONLY keeps the checks whose
// names begin with one of its "|"-separated prefixes; one that keeps none is an error.
int runClickTest(const QStringList& arguments);

} // namespace tovik::clicktest
