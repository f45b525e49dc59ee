#include "ui/host/frame_log.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

namespace tovik::ui::frame_log {

namespace {

struct Log {
    QElapsedTimer clock;
    qint64 inputAt = -1;
    qint64 lastAt = 0;
    QString line;
};

Log& log()
{
    static Log l;
    if (!l.clock.isValid())
        l.clock.start();
    return l;
}

double ms(qint64 ns) { return double(ns) / 1e6; }

} // namespace

bool on()
{
    static const bool enabled = qEnvironmentVariableIntValue("TOVIK_FRAME_LOG") == 1;
    return enabled;
}

void input(const char* what)
{
    if (!on())
        return;
    Log& l = log();
    l.inputAt = l.lastAt = l.clock.nsecsElapsed();
    l.line = QString::fromLatin1(what);
}

void step(const char* name)
{
    if (!on())
        return;
    Log& l = log();
    const qint64 now = l.clock.nsecsElapsed();
    if (l.line.isEmpty()) {
        l.line = QStringLiteral("(no input)");
        l.lastAt = now;
    }
    l.line += QStringLiteral(" %1 %2").arg(QString::fromLatin1(name)).arg(ms(now - l.lastAt), 0, 'f', 2);
    l.lastAt = now;
}

void shown()
{
    if (!on())
        return;
    Log& l = log();
    step("show");
    const qint64 now = l.clock.nsecsElapsed();
    // The clock's own reading (the monotonic clock) places the frame in a profile.
    const double base = double(l.clock.msecsSinceReference()) / 1e3;
    std::fprintf(stderr, "frame: %s | since input %.2f ms | at %.6f-%.6f s\n", qPrintable(l.line),
                 l.inputAt >= 0 ? ms(now - l.inputAt) : -1.0, base + double(l.inputAt >= 0 ? l.inputAt : l.lastAt) / 1e9,
                 base + double(now) / 1e9);
    l.line.clear();
    l.inputAt = -1;
}

} // namespace tovik::ui::frame_log
