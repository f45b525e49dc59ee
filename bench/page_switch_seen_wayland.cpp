// Page switches as the user sees them on Wayland: a press on a section of the sidebar sent
// through a virtual pointer of the benchmark's own, timed to the compositor's first frame that
// shows the page changed (read back through screencopy), on the real program running natively
// on a headless sway over a big history; beside the same presses on a bare Qt 6 Widgets
// program (bare_qt_pages) on a headless sway of its own, switch for switch in the same
// seconds. The compositors and the programs run on the given cores.
//
// Usage: bench_page_switch_seen_wayland --tovik <exe> --bare <bare_qt_pages> --history <file>
//                                       [--rounds R] [--cores LIST] [--log FILE]
// Run it as root under a session bus (dbus-run-session): sway runs as the user nobody, and
// the sections are found through accessibility. Prints one line a page, "switch <page>: ...",
// and "switch all: ...", as the X11 benchmark does.

#include "desktop_accessibility.h"
#include "headless_sway.h"
#include "output_frames.h"
#include "virtual_pointer.h"

#include "page_switch_cases.h"

#include <atspi/atspi.h>
#include <memory>

using namespace tovik::bench::seen;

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
    const QString tovik = arg(args, QStringLiteral("--tovik"));
    const QString bare = arg(args, QStringLiteral("--bare"));
    const QString history = arg(args, QStringLiteral("--history"));
    const QString cores = arg(args, QStringLiteral("--cores"), QStringLiteral("8,9"));
    const int rounds = arg(args, QStringLiteral("--rounds"), QStringLiteral("5")).toInt();
    const QString log = arg(args, QStringLiteral("--log"), scratch.filePath(QStringLiteral("tovik.log")));
    if (tovik.isEmpty() || bare.isEmpty() || history.isEmpty() || rounds < 1) {
        std::fprintf(stderr, "usage: bench_page_switch_seen_wayland --tovik <exe> --bare <exe> --history <file> [--rounds R] "
                             "[--cores LIST] [--log FILE]\n");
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
    printSwitches(subjects[0].seen, subjects[1].seen);
    return 0;
}
