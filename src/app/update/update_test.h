#pragma once

#include <QStringList>

namespace tovik::UpdateTest {

// "--update-test" runs the whole self-update path from the command line (with the test
// overrides of a developer build): check, download, verify, then stop ("--verify-only"),
// install on quit ("--quit") or install and relaunch into the new copy, which writes its
// report ("--update-test-report <path>") and exits. Returns the exit status.
int run(const QStringList& arguments);

// "build=<build> path=<folder> pid=<pid>" and a line feed.
QString reportLine();
// The report's place unless overridden: the user's runtime folder.
QString defaultReportPath();

} // namespace tovik::UpdateTest
