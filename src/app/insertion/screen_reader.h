#pragma once

#include "core/concurrency/task.h"
#include "platform/accessibility/ax_element.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

namespace tovik {

// Reads the text an application shows in its front window through the accessibility
// interface, within budgets of time, elements and depth. Password fields are never read.
namespace ScreenReader {

struct Options {
    double timeBudget = 0.6;
    int nodeBudget = 6000;
    int depthLimit = 60;
    bool clipToWindow = true;
    bool contentFirst = false;
    bool keepDetail = false;
    bool wholePageIfFits = false;
    bool retryWhenEmpty = false;

    static Options shipped2026_10();
    // The options of read(pid).
    static Options forRead();
    bool operator==(const Options&) const = default;
};

struct Piece {
    QString text;
    QString role;
    std::optional<QRectF> frame;
    bool operator==(const Piece&) const = default;
};

struct Reading {
    QList<Piece> pieces;
    int nodes = 0;
    std::optional<QString> stoppedBy;
    double seconds = 0;
    std::optional<QString> windowTitle;
    std::optional<QString> url;
    std::optional<QRectF> windowFrame;
    int webAreas = 0;
    bool fellBackToWindow = false;
    bool retried = false;

    // The pieces' texts as command mode sends them: at most 6,000 words.
    std::optional<QString> text() const;
};

// The services a reading uses: the accessibility interface, the uptime and a sleep.
struct Environment {
    platform::Accessibility& accessibility;
    std::function<double()> uptime;
    std::function<void(double)> sleep;
};

// The text of the process's front window, read on a worker thread; none when it has
// no readable window or the window shows no text. Logs one line when it read a window.
// The environment's services must be usable from that thread.
Task<std::optional<QString>> read(Environment environment, qint32 pid);
// One reading with the given options, the retry included; none without a window.
std::optional<Reading> walk(const Environment& environment, qint32 pid, const Options& options);
// The web areas of a window, largest first.
QList<platform::AXElementRef> webAreas(const platform::AXElementRef& window, double deadline,
                                        const std::function<double()>& uptime);

inline constexpr int contextLimitWords = 6000;

} // namespace ScreenReader

} // namespace tovik
