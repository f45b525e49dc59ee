#pragma once

#include <QString>
#include <QStringList>

namespace tovik::AppUpdate {

struct ToolResult {
    int status = -1; // -1: the tool did not start or ran past its limit
    QString output;  // standard output and error, merged in the order written
};

// Runs a program (no shell: the arguments are passed as they are) with a hard time limit:
// at the limit it gets SIGTERM, one second later SIGKILL, and the result is -1 with
// "<name> took over <limit> s". Output is read while the tool runs, so a talkative tool
// never stalls. Blocks the calling thread; never throws.
ToolResult run(const QString& program, const QStringList& arguments, double timeout);

} // namespace tovik::AppUpdate
