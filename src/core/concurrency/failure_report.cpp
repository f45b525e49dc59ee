#include "core/concurrency/failure_report.h"

#include <atomic>
#include <cstdio>

namespace tovik::FailureReport {

namespace {

std::atomic<Sink>& sink()
{
    static std::atomic<Sink> current{nullptr};
    return current;
}

} // namespace

void setSink(Sink next)
{
    sink().store(next);
}

void report(const QString& text)
{
    if (const Sink to = sink().load())
        to(text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace tovik::FailureReport
