// The History search keystroke as the user sees it: keys typed into the search field through
// XTest, each timed to the first changed pixels of the list below the field, read back from
// the X server (XShm), on the real program over a big history; beside the same keys typed
// into a bare Qt 6 Widgets program (bare_qt_search: a line edit filtering a list view over
// the same history's texts) on a display of its own, key for key in the same seconds. Beside
// them, the sqlite3 shell's plain LIKE scan of each query alone on the same file.
//
// The cases: the first letter of a rare pair ("z" of "zq", then its "q"), every first letter
// a-z into an empty field, and phrases of common words typed a key at a time.
//
// Usage: bench_search_keystroke_seen --tovik <exe> --bare <bare_qt_search> --history <file>
//                                    [--rounds R] [--cores LIST] [--log FILE]
// Run it under a session bus (dbus-run-session): the field is found through accessibility.
// Prints one line a case, "search <case>: key to changed list ... | bare Qt ... | ratio ...",
// then "shell <query>: ... ms" for the sqlite3 shell.

#include "desktop_accessibility.h"
#include "search_keystroke_cases.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdio>
#include <memory>

using namespace tovik::bench::seen;

namespace {

// The sidebar's width in the real window: the page lies right of it.
constexpr int kSidebar = 249;
constexpr double kCapMs = 3000;
constexpr double kQuietMs = 300;

// A program on its own display with its search field and the list below it.
struct Subject {
    QString name;
    Server* server = nullptr;
    QPoint field;
    std::unique_ptr<Grab> list;

    void send(unsigned long sym, bool down)
    {
        Display* dpy = server->display();
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), down ? True : False, CurrentTime);
        XFlush(dpy);
    }

    // Clicks into the field and empties it; the whole list shows again.
    void clear()
    {
        Display* dpy = server->display();
        XTestFakeMotionEvent(dpy, -1, field.x(), field.y(), CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XFlush(dpy);
        sleepMs(50);
        send(XK_Control_L, true);
        send(XK_a, true);
        send(XK_a, false);
        send(XK_Control_L, false);
        send(XK_BackSpace, true);
        send(XK_BackSpace, false);
        waitQuiet(*list, 600, 15000);
    }

    // Types one character once the list holds still, and watches the list until it holds
    // still again.
    Key type(QChar c)
    {
        waitQuiet(*list, kQuietMs, 5000);
        const unsigned long sym = c == u' ' ? XK_space : c.toLower().unicode();
        QByteArray last = list->take();
        Key out;
        const auto t0 = Clock::now();
        send(sym, true);
        send(sym, false);
        auto changedAt = t0;
        while (msSince(t0) < kCapMs) {
            if (list->differs(last, &last)) {
                changedAt = Clock::now();
                if (out.firstMs < 0)
                    out.firstMs = msSince(t0);
                out.settledMs = std::chrono::duration<double, std::milli>(changedAt - t0).count();
            } else if (out.firstMs >= 0 && msSince(changedAt) > kQuietMs) {
                break;
            }
            sleepMs(1);
        }
        return out;
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    QTemporaryDir scratch;
    const QProcessEnvironment env = scratchHome(scratch);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tovik"));
    const QStringList args = QCoreApplication::arguments();
    const RunOptions run = runOptions(args, scratch, QStringLiteral("8,9"), 2);
    const auto& [tovik, bare, history, cores, log, rounds] = run;
    if (!run.complete()) {
        std::fprintf(stderr, "usage: bench_search_keystroke_seen --tovik <exe> --bare <exe> --history <file> [--rounds R] "
                             "[--cores LIST] [--log FILE]\n");
        return 2;
    }
    const QString texts = scratch.filePath(QStringLiteral("texts.txt"));
    if (!placeHistory(history) || !exportTexts(history, texts)) {
        std::fprintf(stderr, "search keystroke: cannot copy or read the history %s\n", qPrintable(history));
        return 1;
    }
    Server ours(cores), theirs(cores);
    if (!ours.display() || !theirs.display()) {
        std::fprintf(stderr, "search keystroke: Xvfb did not start\n");
        return 1;
    }
    // The program needs the desktop's accessibility (it types through it), and the field is
    // found through it; a bare Qt program on that desktop carries the same bridge.
    setAccessibility(true);
    Program real(cores, tovik, {QStringLiteral("--section"), QStringLiteral("history")}, on(env, ours), log);
    Program reference(cores, bare, {texts}, on(env, theirs), {});
    Subject subjects[2];
    subjects[0].name = QStringLiteral("tovik");
    subjects[0].server = &ours;
    subjects[1].name = QStringLiteral("bare Qt");
    subjects[1].server = &theirs;
    const std::optional<QRect> window = waitForWindow(ours.display(), real.pid(), 60);
    if (!window || !reference.process().waitForReadyRead(30000)) {
        std::fprintf(stderr, "search keystroke: a window did not show\n");
        return 1;
    }
    qputenv("DISPLAY", ours.name().toLatin1());
    atspi_init();
    std::optional<QRect> field;
    for (const auto t0 = Clock::now(); !field && msSince(t0) < 60000; sleepMs(200))
        field = tovik::desktop::shownOnScreen(real.pid(), QStringLiteral("Search your dictations"));
    if (!field) {
        std::fprintf(stderr, "search keystroke: no search field shown\n");
        return 1;
    }
    subjects[0].field = field->center();
    const int top = field->bottom() + 6;
    subjects[0].list = std::make_unique<Grab>(
        ours.display(), QRect(window->x() + kSidebar, top, window->width() - kSidebar, window->bottom() - top));
    const BareSearch bareSaid = bareSearchSaid(readUntilReady(reference.process(), 30));
    subjects[1].field = bareSaid.field;
    if (bareSaid.list)
        subjects[1].list = std::make_unique<Grab>(theirs.display(), *bareSaid.list);
    if (!subjects[1].list) {
        std::fprintf(stderr, "search keystroke: the bare program did not say where its list is\n");
        return 1;
    }
    // The history's first load, then one search each (the first is not the figure).
    waitQuiet(*subjects[0].list, 2000, 30000);
    for (Subject& s : subjects) {
        s.clear();
        s.type(u'e');
        s.clear();
    }

    KeysSeen seen[2];
    typeCases(subjects, rounds, seen);
    printCases(seen, history);
    return 0;
}
