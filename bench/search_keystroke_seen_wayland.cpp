// The History search keystroke as the user sees it on Wayland: keys typed into the search
// field through a virtual keyboard of the benchmark's own (made once, with the real keymap),
// each timed to the compositor's first frame that shows the list below the field changed
// (read back through screencopy), on the real program running natively on a headless sway
// over a big history; beside the same keys typed into a bare Qt 6 Widgets program
// (bare_qt_search) on a headless sway of its own, key for key in the same seconds. Beside
// them, the sqlite3 shell's plain LIKE scan of each query alone on the same file. The cases
// are the X11 benchmark's.
//
// Usage: bench_search_keystroke_seen_wayland --tovik <exe> --bare <bare_qt_search> --history <file>
//                                            [--rounds R] [--cores LIST] [--log FILE]
// Run it as root under a session bus (dbus-run-session): sway runs as the user nobody, and
// the field is found through accessibility. Prints the X11 benchmark's lines.

#include "headless_sway.h"
#include "output_frames.h"
#include "virtual_keyboard.h"
#include "virtual_pointer.h"

#include "search_keystroke_cases.h"

#include <linux/input-event-codes.h>
#include <memory>

using namespace tovik::bench::seen;
using tovik::desktop::VirtualPointer;

namespace {

const QSize kOutput(1600, 1000);
// The sidebar's width in the real window: the page lies right of it.
constexpr int kSidebar = 249;
constexpr double kCapMs = 3000;
constexpr double kQuietMs = 300;

// A program on its own compositor with its search field and the list below it.
struct Subject {
    QString name;
    HeadlessSway* sway = nullptr;
    std::unique_ptr<VirtualPointer> pointer;
    std::unique_ptr<tovik::desktop::VirtualKeyboard> keyboard;
    QPoint field; // on the output
    std::unique_ptr<OutputFrames> list;

    // Clicks into the field and empties it; the whole list shows again.
    void clear()
    {
        pointer->moveTo(field);
        pointer->click();
        pointer->settle();
        sleepMs(50);
        keyboard->chord({KEY_LEFTCTRL}, KEY_A);
        keyboard->chord({}, KEY_BACKSPACE);
        waitQuiet(*list, 600, 15000);
    }

    // Types one character once the list holds still, and watches the list until it holds
    // still again.
    Key type(QChar c)
    {
        waitQuiet(*list, kQuietMs, 5000);
        QByteArray last = list->take();
        Key out;
        const auto t0 = Clock::now();
        keyboard->type(QString(c));
        auto changedAt = t0;
        while (msSince(t0) < kCapMs) {
            const double wait = out.firstMs < 0 ? kCapMs - msSince(t0) : kQuietMs - msSince(changedAt);
            if (wait > 0 && list->differs(last, &last, wait)) {
                changedAt = Clock::now();
                if (out.firstMs < 0)
                    out.firstMs = msSince(t0);
                out.settledMs = std::chrono::duration<double, std::milli>(changedAt - t0).count();
            } else if (out.firstMs >= 0 && msSince(changedAt) > kQuietMs) {
                break;
            }
        }
        return out;
    }
};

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
    const RunOptions run = runOptions(args, scratch, QStringLiteral("8,9"), 2);
    const auto& [tovik, bare, history, cores, log, rounds] = run;
    if (!run.complete()) {
        std::fprintf(stderr, "usage: bench_search_keystroke_seen_wayland --tovik <exe> --bare <exe> --history <file> "
                             "[--rounds R] [--cores LIST] [--log FILE]\n");
        return 2;
    }
    const QString texts = scratch.filePath(QStringLiteral("texts.txt"));
    if (!placeHistory(history) || !exportTexts(history, texts)) {
        std::fprintf(stderr, "search keystroke: cannot copy or read the history %s\n", qPrintable(history));
        return 1;
    }
    HeadlessSway ours(cores, kOutput), theirs(cores, kOutput);
    if (!ours.isRunning() || !theirs.isRunning()) {
        std::fprintf(stderr, "search keystroke: sway did not start (run as root, sway and setpriv installed)\n%s\n",
                     qPrintable(ours.log() + theirs.log()));
        return 1;
    }
    Subject subjects[2];
    subjects[0].name = QStringLiteral("tovik");
    subjects[0].sway = &ours;
    subjects[1].name = QStringLiteral("bare Qt");
    subjects[1].sway = &theirs;
    // Each seat's devices before the programs start, so that they see a keyboard from the first.
    for (Subject& s : subjects) {
        s.pointer = std::make_unique<VirtualPointer>(s.sway->waylandDisplay(), kOutput);
        qputenv("WAYLAND_DISPLAY", s.sway->waylandDisplay().toLocal8Bit());
        s.keyboard = std::make_unique<tovik::desktop::VirtualKeyboard>();
        if (!s.pointer->isReady() || !s.keyboard->error().isEmpty()) {
            std::fprintf(stderr, "search keystroke: no virtual pointer or keyboard on %s's compositor %s\n",
                         qPrintable(s.name), qPrintable(s.keyboard->error()));
            return 1;
        }
    }
    qunsetenv("WAYLAND_DISPLAY");
    // The program needs the desktop's accessibility (it types through it), and the field is
    // found through it; a bare Qt program on that desktop carries the same bridge.
    setAccessibility(true);
    Program real(cores, tovik, {QStringLiteral("--section"), QStringLiteral("history")}, ours.clientEnvironment(env), log);
    Program reference(cores, bare, {texts}, theirs.clientEnvironment(env), {});
    const std::optional<QRect> window = ours.waitForWindow(real.pid(), 60);
    const BareSearch bareSaid = bareSearchSaid(readUntilReady(reference.process(), 30));
    const std::optional<QRect> bareWindow = theirs.waitForWindow(reference.pid(), 10);
    if (!window || !bareWindow || !bareSaid.list) {
        std::fprintf(stderr, "search keystroke: a window did not show, or the bare program did not say where its list is\n");
        return 1;
    }
    atspi_init();
    std::optional<QRect> field;
    for (const auto t0 = Clock::now(); !field && msSince(t0) < 60000; sleepMs(200))
        field = tovik::desktop::shownOnScreen(real.pid(), QStringLiteral("Search your dictations"));
    if (!field) {
        std::fprintf(stderr, "search keystroke: no search field shown\n");
        return 1;
    }
    // A Wayland client knows only its window's own coordinates.
    const QRect fieldShown = field->translated(window->topLeft());
    subjects[0].field = fieldShown.center();
    const int top = fieldShown.bottom() + 6;
    const QRect ourList(window->x() + kSidebar, top, window->width() - kSidebar, window->bottom() - top);
    subjects[0].list = std::make_unique<OutputFrames>(ours.waylandDisplay(), ourList);
    subjects[1].field = bareWindow->topLeft() + bareSaid.field;
    subjects[1].list = std::make_unique<OutputFrames>(theirs.waylandDisplay(), bareSaid.list->translated(bareWindow->topLeft()));
    for (const Subject& s : subjects)
        if (!s.list->error().isEmpty()) {
            std::fprintf(stderr, "search keystroke: no frames on %s's compositor: %s\n", qPrintable(s.name),
                         qPrintable(s.list->error()));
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
