#pragma once

#include <QString>

namespace tovik::FailureReport {

// Where the concurrency layer tells of a failure nothing else caught (a queued job that
// threw, a main-thread task that failed): the log, which sits above this layer, hands
// itself in when it starts; before that the text goes to the standard error.
using Sink = void (*)(const QString& text);
void setSink(Sink sink);
void report(const QString& text);

} // namespace tovik::FailureReport
