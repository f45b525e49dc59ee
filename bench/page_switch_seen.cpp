// Page switches as the user sees them: a press on a section of the sidebar sent through XTest,
// timed to the first changed pixels of the page read back from the X server (XShm), on the
// real program over a big history; beside the same presses on a bare Qt 6 Widgets program
// (bare_qt_pages: a list beside a stacked widget) on a display of its own, switch for switch
// in the same seconds. With --opens, the window opened again by a second launch
// (`tovik --show-window`) to its first painted frame, beside the bare program's start to its
// first frame. With --follows, a second press 5 ms after a switch, timed to its page shown.
//
// Usage: bench_page_switch_seen --tovik <exe> --bare <bare_qt_pages> --history <file>
//                               [--rounds R] [--cores LIST] [--opens N] [--follows N] [--log FILE]
// Run it under a session bus (dbus-run-session): the sections are found once through
// accessibility, in a launch of their own, and then pressed where they showed.
// Prints "follow: ..." (with --follows), "open: ..." (with --opens), one line a page,
// "switch <page>: ...", and "switch all: ...".

#include "desktop_accessibility.h"
#include "page_switch_cases.h"

#include <QImage>

#include <X11/extensions/XTest.h>
#include <array>
#include <atspi/atspi.h>
#include <memory>

using namespace tovik::bench::seen;

namespace {

// A subject of the benchmark: a program on its own display, its window and its sections.
struct Subject {
    QString name;
    Server* server = nullptr;
    QRect window;
    QMap<QString, QPoint> sections; // on the screen
    std::unique_ptr<Grab> page;
    QMap<QString, QList<Seen>> seen;

    // Presses the section's row and watches the page until it holds still.
    Seen press(const QString& section)
    {
        Display* dpy = server->display();
        const QPoint at = sections.value(section);
        XTestFakeMotionEvent(dpy, -1, at.x(), at.y(), CurrentTime);
        XFlush(dpy);
        // The hover over the row comes and goes before the press: it is not the switch.
        sleepMs(150);
        waitQuiet(*page, 150, 1500);
        const QByteArray before = page->take();
        Seen out;
        const auto t0 = Clock::now();
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XFlush(dpy);
        QByteArray last = before;
        auto changedAt = t0;
        while (msSince(t0) < kPageSettleCapMs) {
            const QByteArray previous = last;
            if (page->differs(last, &last)) {
                out.lastChange = changedBox(previous, last, page->stride());
                changedAt = Clock::now();
                if (out.firstMs < 0)
                    out.firstMs = msSince(t0);
                out.settledMs = out.firstMs < 0 ? -1 : std::chrono::duration<double, std::milli>(changedAt - t0).count();
            } else if (out.firstMs >= 0 && msSince(changedAt) > kPageQuietMs) {
                break;
            }
            sleepMs(1);
        }
        if (const QString folder = qEnvironmentVariable("TOVIK_SEEN_SNAPS"); !folder.isEmpty())
            savePicture(last, page->stride(), QDir(folder).filePath(name + u'-' + section + QStringLiteral(".png")));
        return out;
    }

    // A press on `first`, then on `second` `gapMs` later (a user who clicked on and at once
    // on again): from the second press to the page showing `second` as a press on it alone
    // leaves it, from a third page `from`. The cap when it never does.
    double follow(const QString& from, const QString& first, const QString& second, int gapMs)
    {
        press(second);
        const QByteArray wanted = page->take();
        press(from);
        Display* dpy = server->display();
        const auto click = [dpy](QPoint at) {
            XTestFakeMotionEvent(dpy, -1, at.x(), at.y(), CurrentTime);
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
            XFlush(dpy);
        };
        click(sections.value(first));
        sleepMs(gapMs);
        const auto t0 = Clock::now();
        click(sections.value(second));
        while (msSince(t0) < kPageSettleCapMs) {
            if (!page->differs(wanted))
                return msSince(t0);
            sleepMs(1);
        }
        return kPageSettleCapMs;
    }

    // A picture of the page, to look at what the figures saw.
    static void savePicture(const QByteArray& pixels, int stride, const QString& path)
    {
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), stride / 4, int(pixels.size() / stride),
                           stride, QImage::Format_RGB32);
        image.save(path);
    }
};

void closeWindow(Display* dpy, qint64 pid)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
        return;
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom remove = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable || a.width < 600)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool ours = XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                             &after, &data) == Success &&
                          data && items == 1 && qint64(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data)
            XFree(data);
        if (!ours)
            continue;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = children[i];
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(remove);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, children[i], False, NoEventMask, &e);
    }
    XFlush(dpy);
    if (children)
        XFree(children);
}

// From `t0` to the first painted frame of a window of the process: mapped, and not of one colour.
double firstFrameMs(Display* dpy, qint64 pid, Clock::time_point t0, double capMs)
{
    while (msSince(t0) < capMs) {
        if (const std::optional<QRect> w = windowOf(dpy, pid)) {
            Grab grab(dpy, *w);
            while (msSince(t0) < capMs) {
                if (grab.painted())
                    return msSince(t0);
                sleepMs(1);
            }
        }
        sleepMs(1);
    }
    return capMs;
}

// Where the sections' rows show on the screen, read through accessibility as a screen reader
// reads them (the program asks for the desktop's accessibility, which it types through).
QMap<QString, QPoint> sectionsOf(qint64 pid, const Server& server)
{
    QMap<QString, QPoint> out;
    qputenv("DISPLAY", server.name().toLatin1());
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
    // A window may go between listing it and reading it (a window closing): that read fails,
    // and the next look finds the screen as it is.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    QTemporaryDir scratch;
    const QProcessEnvironment env = scratchHome(scratch);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tovik"));
    const QStringList args = QCoreApplication::arguments();
    const RunOptions run = runOptions(args, scratch, QStringLiteral("0,1"), 5);
    const auto& [tovik, bare, history, cores, log, rounds] = run;
    const int opens = arg(args, QStringLiteral("--opens"), QStringLiteral("0")).toInt();
    if (!run.complete()) {
        std::fprintf(stderr, "usage: bench_page_switch_seen --tovik <exe> --bare <exe> --history <file> [--rounds R] "
                             "[--cores LIST] [--opens N] [--follows N] [--log FILE]\n");
        return 2;
    }
    if (!placeHistory(history)) {
        std::fprintf(stderr, "page switch: cannot copy the history %s\n", qPrintable(history));
        return 1;
    }
    Server ours(cores), theirs(cores);
    if (!ours.display() || !theirs.display()) {
        std::fprintf(stderr, "page switch: Xvfb did not start\n");
        return 1;
    }

    // The program needs the desktop's accessibility (it types through it), and a bare Qt
    // program on that desktop carries the same bridge.
    setAccessibility(true);
    Program real(cores, tovik, {QStringLiteral("--section"), QStringLiteral("home")}, on(env, ours), log);
    Program reference(cores, bare, {}, on(env, theirs), {});
    Subject subjects[2];
    subjects[0].name = QStringLiteral("tovik");
    subjects[0].server = &ours;
    subjects[1].name = QStringLiteral("bare Qt");
    subjects[1].server = &theirs;
    const std::optional<QRect> realWindow = waitForWindow(ours.display(), real.pid(), 60);
    if (!realWindow || !reference.process().waitForReadyRead(30000)) {
        std::fprintf(stderr, "page switch: a window did not show\n");
        return 1;
    }
    subjects[0].sections = sectionsOf(real.pid(), ours);
    if (subjects[0].sections.size() < kPageOrder.size()) {
        std::fprintf(stderr, "page switch: found %d of the sections through accessibility\n",
                     int(subjects[0].sections.size()));
        return 1;
    }
    std::fprintf(stderr, "tovik pid %lld\n", real.pid());
    subjects[0].window = windowOf(ours.display(), real.pid(), 600, subjects[0].sections.value(kPageOrder.last()))
                             .value_or(*realWindow);
    // The bare program says where its rows are, then "ready".
    subjects[1].sections = saidSections(readUntilReady(reference.process(), 30));
    subjects[1].window = windowOf(theirs.display(), reference.pid()).value_or(QRect(0, 0, 1200, 800));
    for (Subject& s : subjects) {
        const QRect page(s.window.x() + kSidebarWidth, s.window.y(), s.window.width() - kSidebarWidth, s.window.height());
        s.page = std::make_unique<Grab>(s.server->display(), page);
    }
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

    // The input right after a switch: a second press that comes while the first switch is
    // being drawn, on pages that hold still once drawn.
    const int follows = arg(args, QStringLiteral("--follows"), QStringLiteral("0")).toInt();
    const QList<std::array<QString, 3>> followed{
        {QStringLiteral("Style"), QStringLiteral("Dictionary"), QStringLiteral("Snippets")},
        {QStringLiteral("Snippets"), QStringLiteral("Cabinet"), QStringLiteral("Style")},
        {QStringLiteral("Dictionary"), QStringLiteral("Style"), QStringLiteral("Cabinet")},
        {QStringLiteral("Cabinet"), QStringLiteral("Snippets"), QStringLiteral("Dictionary")},
    };
    QList<double> followedMs[2];
    for (int round = 0; round < follows; ++round)
        for (const auto& [from, first, second] : followed)
            for (int i = 0; i < 2; ++i) {
                const int at = (i + round) % 2;
                followedMs[at].append(subjects[at].follow(from, first, second, 5));
                std::fprintf(stderr, "follow %d %s %s then %s: %.1f ms\n", round + 1, qPrintable(subjects[at].name),
                             qPrintable(first), qPrintable(second), followedMs[at].last());
            }
    if (follows > 0)
        std::printf("follow: second press 5 ms after a switch, to its page shown %s | bare Qt %s | ratio p50 %.2f p90 %.2f\n",
                    qPrintable(figures(followedMs[0])), qPrintable(figures(followedMs[1])),
                    percentile(followedMs[0], 0.5) / percentile(followedMs[1], 0.5),
                    percentile(followedMs[0], 0.9) / percentile(followedMs[1], 0.9));

    // The window opened from the running copy by a second launch (as a launcher or the tray
    // menu does): from that launch to the window's first painted frame, the second copy's
    // start and hand-over included; beside the bare program's start to its first frame.
    QList<double> opened, bareStarted;
    for (int i = 0; i < opens; ++i) {
        closeWindow(ours.display(), real.pid());
        const auto closing = Clock::now();
        while (windowOf(ours.display(), real.pid()) && msSince(closing) < 10000)
            sleepMs(20);
        sleepMs(2000);
        const auto t0 = Clock::now();
        Program second(cores, tovik, {QStringLiteral("--show-window")}, on(env, ours), log);
        opened.append(firstFrameMs(ours.display(), real.pid(), t0, 10000));
        second.process().waitForFinished(10000);
        sleepMs(1000);
        reference.stop();
        sleepMs(500);
        const auto b0 = Clock::now();
        Program fresh(cores, bare, {}, on(env, theirs), {});
        bareStarted.append(firstFrameMs(theirs.display(), fresh.pid(), b0, 10000));
        fresh.stop();
        std::fprintf(stderr, "open %d: tovik %.1f ms, bare Qt start %.1f ms\n", i + 1, opened.last(), bareStarted.last());
    }
    // The running copy's own log, with its times, kept beside the program's output.
    if (opens > 0 && !arg(args, QStringLiteral("--log")).isEmpty()) {
        const QDir logs(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Tovik"));
        for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files)) {
            QFile::remove(log + u'.' + name);
            QFile::copy(logs.filePath(name), log + u'.' + name);
        }
    }
    if (opens > 0)
        std::printf("open: tovik --show-window to the first painted frame %s | bare Qt start to its first frame %s | "
                    "ratio p50 %.2f\n",
                    qPrintable(figures(opened)), qPrintable(figures(bareStarted)),
                    percentile(opened, 0.5) / percentile(bareStarted, 0.5));

    printSwitches(subjects[0].seen, subjects[1].seen);
    return 0;
}
