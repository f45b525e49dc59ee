// Page switches as the user sees them on Wayland: a press on a section of the sidebar sent
// through a virtual pointer of the benchmark's own, timed to the compositor's first frame that
// shows the page changed (read back through screencopy), on the real program running natively
// on a headless sway over a big history; beside the same presses on a bare Qt 6 Widgets
// program (bare_qt_pages) on a headless sway of its own, switch for switch in the same
// seconds. The compositors and the programs run on the given cores. With --opens, the window
// opened again by a second launch (`tovik --show-window`) to the compositor's first frame that
// shows it painted, beside the bare program's start to its first painted frame.
//
// Usage: bench_page_switch_seen_wayland --tovik <exe> --bare <bare_qt_pages> --history <file>
//                                       [--rounds R] [--cores LIST] [--opens N] [--log FILE]
// Run it as root under a session bus (dbus-run-session): sway runs as the user nobody, and
// the sections are found through accessibility. Prints "open: ..." (with --opens), one line a
// page, "switch <page>: ...", and "switch all: ...", as the X11 benchmark does.

#include "desktop_accessibility.h"
#include "headless_sway.h"
#include "output_frames.h"
#include "virtual_pointer.h"

#include "page_switch_cases.h"

#include <atspi/atspi.h>
#include <memory>

using namespace tovik::bench::seen;
using tovik::desktop::VirtualPointer;

namespace {

// The output of each compositor, as large as the X11 benchmark's screens: each window floats
// there at the size it asks for.
const QSize kOutput(1600, 1000);

// A subject of the benchmark: a program on its own compositor, its window and its sections.
struct Subject {
    QString name;
    HeadlessSway* sway = nullptr;
    std::unique_ptr<VirtualPointer> pointer;
    std::unique_ptr<OutputFrames> page;
    QRect window;
    QMap<QString, QPoint> sections; // on the output
    QMap<QString, QList<Seen>> seen;

    // Presses the section's row and watches the page until it holds still.
    Seen press(const QString& section)
    {
        pointer->moveTo(sections.value(section));
        // The hover over the row comes and goes before the press: it is not the switch.
        sleepMs(150);
        waitQuiet(*page, 150, 1500);
        const QByteArray before = page->take();
        Seen out;
        const auto t0 = Clock::now();
        pointer->click();
        QByteArray last = before;
        auto changedAt = t0;
        while (msSince(t0) < kPageSettleCapMs) {
            const QByteArray previous = last;
            const double wait = out.firstMs < 0 ? kPageSettleCapMs - msSince(t0) : kPageQuietMs - msSince(changedAt);
            if (wait > 0 && page->differs(last, &last, wait)) {
                out.lastChange = changedBox(previous, last, page->stride());
                changedAt = Clock::now();
                if (out.firstMs < 0)
                    out.firstMs = msSince(t0);
                out.settledMs = std::chrono::duration<double, std::milli>(changedAt - t0).count();
            } else if (out.firstMs >= 0 && msSince(changedAt) > kPageQuietMs) {
                break;
            }
        }
        pointer->settle();
        if (const QString folder = qEnvironmentVariable("TOVIK_SEEN_SNAPS"); !folder.isEmpty())
            page->save(last, QDir(folder).filePath(name + QStringLiteral("-wayland-") + section + QStringLiteral(".png")));
        return out;
    }
};

// Where the sections' rows show in the program's window, read through accessibility as a
// screen reader reads them: a Wayland client knows only its window's own coordinates.
QMap<QString, QPoint> sectionsOf(qint64 pid)
{
    QMap<QString, QPoint> out;
    atspi_init();
    const auto t0 = Clock::now();
    while (out.size() < kPageOrder.size() && msSince(t0) < 60000) {
        for (const QString& name : kPageOrder)
            if (!out.contains(name))
                if (const std::optional<QRect> r = tovik::desktop::buttonOnScreen(pid, name))
                    out.insert(name, r->center());
        sleepMs(200);
    }
    return out;
}

// From `t0` to the compositor's first frame that shows the area painted (the empty output is
// one colour); the cap when none does. With TOVIK_SEEN_SNAPS, that frame is kept as `name`.
double firstPaintedMs(OutputFrames& area, Clock::time_point t0, double capMs, const QString& name)
{
    QByteArray now;
    while (msSince(t0) < capMs)
        if (area.next(&now, capMs - msSince(t0)) && painted(now)) {
            const double ms = msSince(t0);
            if (const QString folder = qEnvironmentVariable("TOVIK_SEEN_SNAPS"); !folder.isEmpty())
                area.save(now, QDir(folder).filePath(name + QStringLiteral(".png")));
            return ms;
        }
    return capMs;
}

// Waits until the area shows nothing drawn (at most `capMs`): the window there has gone.
bool waitEmpty(OutputFrames& area, double capMs)
{
    const auto t0 = Clock::now();
    while (painted(area.take())) {
        if (msSince(t0) > capMs)
            return false;
        sleepMs(20);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir scratch;
    const QProcessEnvironment env = scratchHome(scratch);
    // Accessibility is reached through the session bus, never through an X display.
    qunsetenv("DISPLAY");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tovik"));
    const QStringList args = QCoreApplication::arguments();
    const RunOptions run = runOptions(args, scratch, QStringLiteral("8,9"), 5);
    const auto& [tovik, bare, history, cores, log, rounds] = run;
    const int opens = arg(args, QStringLiteral("--opens"), QStringLiteral("0")).toInt();
    if (!run.complete()) {
        std::fprintf(stderr, "usage: bench_page_switch_seen_wayland --tovik <exe> --bare <exe> --history <file> [--rounds R] "
                             "[--cores LIST] [--opens N] [--log FILE]\n");
        return 2;
    }
    if (!placeHistory(history)) {
        std::fprintf(stderr, "page switch: cannot copy the history %s\n", qPrintable(history));
        return 1;
    }
    HeadlessSway ours(cores, kOutput), theirs(cores, kOutput);
    if (!ours.isRunning() || !theirs.isRunning()) {
        std::fprintf(stderr, "page switch: sway did not start (run as root, sway and setpriv installed)\n%s\n",
                     qPrintable(ours.log() + theirs.log()));
        return 1;
    }

    // The program needs the desktop's accessibility (it types through it), and a bare Qt
    // program on that desktop carries the same bridge.
    setAccessibility(true);
    Program real(cores, tovik, {QStringLiteral("--section"), QStringLiteral("home")}, ours.clientEnvironment(env), log);
    Program reference(cores, bare, {}, theirs.clientEnvironment(env), {});
    Subject subjects[2];
    subjects[0].name = QStringLiteral("tovik");
    subjects[0].sway = &ours;
    subjects[1].name = QStringLiteral("bare Qt");
    subjects[1].sway = &theirs;
    const std::optional<QRect> realWindow = ours.waitForWindow(real.pid(), 60);
    const QByteArray said = readUntilReady(reference.process(), 30);
    const std::optional<QRect> bareWindow = theirs.waitForWindow(reference.pid(), 10);
    if (!realWindow || !bareWindow) {
        std::fprintf(stderr, "page switch: a window did not show\n");
        return 1;
    }
    subjects[0].window = *realWindow;
    subjects[1].window = *bareWindow;
    const QMap<QString, QPoint> inWindow[2] = {sectionsOf(real.pid()), saidSections(said)};
    for (int i = 0; i < 2; ++i) {
        Subject& s = subjects[i];
        if (inWindow[i].size() < kPageOrder.size()) {
            std::fprintf(stderr, "page switch: found %d of the sections of %s\n", int(inWindow[i].size()), qPrintable(s.name));
            return 1;
        }
        for (auto it = inWindow[i].cbegin(); it != inWindow[i].cend(); ++it) {
            s.sections.insert(it.key(), s.window.topLeft() + it.value());
            std::fprintf(stderr, "%s: %s at %d,%d in its window\n", qPrintable(s.name), qPrintable(it.key()), it.value().x(),
                         it.value().y());
        }
        s.pointer = std::make_unique<VirtualPointer>(s.sway->waylandDisplay(), kOutput);
        const QRect page(s.window.x() + kSidebarWidth, s.window.y(), s.window.width() - kSidebarWidth, s.window.height());
        s.page = std::make_unique<OutputFrames>(s.sway->waylandDisplay(), page);
        if (!s.pointer->isReady() || !s.page->error().isEmpty()) {
            std::fprintf(stderr, "page switch: no virtual pointer or no frames on %s's compositor: %s\n", qPrintable(s.name),
                         qPrintable(s.page->error()));
            return 1;
        }
    }
    for (const Subject& s : subjects)
        std::fprintf(stderr, "%s: window %d,%d %dx%d\n", qPrintable(s.name), s.window.x(), s.window.y(), s.window.width(),
                     s.window.height());
    // The history's first load (Home moves for ever: the wait is bounded), then every page
    // once (their first visits are not the figure).
    waitQuiet(*subjects[0].page, 2000, 15000);
    for (Subject& s : subjects)
        for (const QString& section : kPageOrder)
            s.press(section);

    for (int round = 0; round < rounds; ++round)
        for (const QString& section : kPageOrder)
            for (int i = 0; i < 2; ++i) {
                // Turn about, so that neither program always goes first after a quiet moment.
                Subject& s = subjects[(i + round) % 2];
                const Seen seen = s.press(section);
                s.seen[section].append(seen);
                notePress(round + 1, s.name, section, seen);
            }

    // The window opened from the running copy by a second launch (as a launcher or the tray
    // menu does): from that launch to the compositor's first frame that shows the window
    // painted where it showed before, the second copy's start and hand-over included; beside
    // the bare program's start to its first painted frame.
    QList<double> opened, bareStarted;
    OutputFrames ourWindow(ours.waylandDisplay(), subjects[0].window), bareWindowArea(theirs.waylandDisplay(), subjects[1].window);
    // The pointer out of the windows' way: the empty output is one colour but for it.
    for (Subject& s : subjects)
        s.pointer->moveTo(QPoint(kOutput.width() - 1, kOutput.height() - 1));
    for (int i = 0; i < opens; ++i) {
        // As the window's close button does: the compositor asks the window to close.
        ours.command(QStringLiteral("[pid=%1] kill").arg(real.pid()));
        if (!waitEmpty(ourWindow, 10000))
            std::fprintf(stderr, "open %d: the window did not close\n", i + 1);
        sleepMs(2000);
        const auto t0 = Clock::now();
        Program second(cores, tovik, {QStringLiteral("--show-window")}, ours.clientEnvironment(env), log);
        opened.append(firstPaintedMs(ourWindow, t0, 10000, QStringLiteral("tovik-wayland-open")));
        second.process().waitForFinished(10000);
        if (const auto w = ours.windowOf(real.pid()); w && *w != subjects[0].window)
            std::fprintf(stderr, "open %d: the window came back at %d,%d %dx%d\n", i + 1, w->x(), w->y(), w->width(),
                         w->height());
        sleepMs(1000);
        reference.stop();
        if (!waitEmpty(bareWindowArea, 10000))
            std::fprintf(stderr, "open %d: the bare window did not go\n", i + 1);
        sleepMs(500);
        const auto b0 = Clock::now();
        Program fresh(cores, bare, {}, theirs.clientEnvironment(env), {});
        bareStarted.append(firstPaintedMs(bareWindowArea, b0, 10000, QStringLiteral("bare Qt-wayland-open")));
        fresh.stop();
        std::fprintf(stderr, "open %d: tovik %.1f ms, bare Qt start %.1f ms\n", i + 1, opened.last(), bareStarted.last());
    }
    if (opens > 0)
        std::printf("open: tovik --show-window to the first painted frame %s | bare Qt start to its first frame %s | "
                    "ratio p50 %.2f\n",
                    qPrintable(figures(opened)), qPrintable(figures(bareStarted)),
                    percentile(opened, 0.5) / percentile(bareStarted, 0.5));
    printSwitches(subjects[0].seen, subjects[1].seen);
    return 0;
}
