// The real program's memory as it sits in the tray: started as the autostart entry starts
// it (--launched-at-login) with an empty history in the desktop's fresh home and a panel's
// StatusNotifier watcher on the session bus, so the tray item is up. Prints resident,
// proportional and anonymous memory (from /proc/<pid>/smaps_rollup) 5 s after the start,
// then makes one dictation in QA mode (a recording fed in place of the microphone while the
// key is held) and prints the same 2 s after it and every 30 s up to five minutes after it.
// A second dictation then shows what the idle program's given-back memory costs: the
// history's microphone-ready and text-inserted times of both are printed. Before all that, the
// same figures of a bare Qt 6 program on that desktop, the reference.
// Usage: [taskset -c N] tests/desktop/run_desktop.sh build/tests/desktop/idle_memory
//          build/src/app/tovik <16 kHz mono WAV> [minutes after the dictation, default 5]
// The figures are a measurement, not a test: the program exits 0 whatever they are.
// TOVIK_IDLE_MEMORY_SMAPS=<file> keeps the program's /proc/<pid>/smaps of each measurement in
// <file>.0, <file>.1, ...
//
// With --window: the same tray start over a generated history of <dictations> (default
// 50,000), then the main window opened as a launcher opens it (a second `tovik --show-window`),
// every page of the sidebar clicked in turn, three History searches typed into its field, the
// window closed through the window manager. Prints resident memory (and its peak since the
// step before) at each step, a while after the searches on another page, and a minute after
// the close.
// Usage: run_desktop.sh build/tests/desktop/idle_memory build/src/app/tovik --window
//          <make_history executable> [dictations]
//
// With --real: the tray as a user has it, out of QA mode, over a generated history of
// <dictations> (default 50,000; 0 for none): the same figures 5 s and 30 s after the start, a
// dictation through the real microphone road (the recording played into the desktop's
// microphone while the key is held), the figures after it as above, then the window opened by a
// second launch, closed, and the figures a minute after the close.
// Usage: run_desktop.sh build/tests/desktop/idle_memory build/src/app/tovik --real
//          <make_history executable> <16 kHz mono WAV> [dictations] [minutes]
//
// With --real-window: the same start and dictation out of QA mode, then, 2 s after the
// dictation (the engine that made it still loaded), the window's walk of --window.
// Usage: run_desktop.sh build/tests/desktop/idle_memory build/src/app/tovik --real-window
//          <make_history executable> <16 kHz mono WAV> [dictations]

#include "app/pipeline/qa_audio.h"
#include "core/brand/qa_harness.h"
#include "core/store/dictation_store.h"
#include "desktop_accessibility.h"
#include "desktop_session.h"
#include "fake_status_watcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <cstdio>
#include <optional>

namespace tovik::desktop {
namespace {

const QString suiteName = QStringLiteral("com.kelm.tovik.qa-idle-memory");

struct Memory {
    double rss = -1, pss = -1, anonymous = -1, peak = -1; // MB
};

// The rolled-up figures of the process's mappings.
Memory memoryOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Memory memory;
    if (!file.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        const double mb = fields[1].toDouble() / 1024.0;
        if (fields[0] == "Rss:")
            memory.rss = mb;
        else if (fields[0] == "Pss:")
            memory.pss = mb;
        else if (fields[0] == "Anonymous:")
            memory.anonymous = mb;
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                memory.peak = line.simplified().split(' ').value(1).toDouble() / 1024.0;
    }
    return memory;
}

// Starts the process's peak again from its resident size of now.
void resetPeak(qint64 pid)
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// For finding what holds the memory: every mapping at each measurement, in
// <TOVIK_IDLE_MEMORY_SMAPS>.<n> when the variable is set.
void keepMappings(qint64 pid)
{
    static int taken = 0;
    const QString keep = qEnvironmentVariable("TOVIK_IDLE_MEMORY_SMAPS");
    if (keep.isEmpty())
        return;
    QFile out(keep + u'.' + QString::number(taken++));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(readFile(QStringLiteral("/proc/%1/smaps").arg(pid)).toUtf8());
}

void print(const char* when, qint64 pid)
{
    const Memory m = memoryOf(pid);
    std::printf("[idle-memory] %-28s RSS %6.1f MB  PSS %6.1f MB  anonymous %6.1f MB\n", when, m.rss, m.pss, m.anonymous);
    std::fflush(stdout);
    keepMappings(pid);
}

qint64 dictations(const QString& db)
{
    if (!QFileInfo::exists(db))
        return 0;
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), db, QStringLiteral("SELECT count(*) FROM dictation")});
    if (!sqlite.waitForFinished(20000))
        return 0;
    return sqlite.readAllStandardOutput().trimmed().toLongLong();
}

// Holds the trigger key over the recording, as a user would over their speech, and waits
// until the program has saved the `count`th dictation.
std::optional<QString> dictate(QAAudioQueue& queue, X11& x, const QString& wav, const QString& db, qint64 count)
{
    if (const auto error = queue.enqueue(wav))
        return QStringLiteral("could not queue the recording: ") + *error;
    const double seconds = double(std::max<qint64>(QFileInfo(wav).size() - 44, 0)) / 32000.0;
    x.key(XK_Super_R, true);
    pause(seconds + 0.4);
    x.key(XK_Super_R, false);
    if (!waitFor([&] { return dictations(db) >= count; }, 60))
        return QStringLiteral("the dictation was not saved");
    return std::nullopt;
}

// The first dictation and the one after the idle minutes, as the history recorded them.
void printTimes(const QString& db)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), db,
                  QStringLiteral("SELECT latMicReady * 1000, latInserted * 1000 FROM dictation ORDER BY id")});
    if (!sqlite.waitForFinished(20000))
        return;
    const QList<QByteArray> rows = sqlite.readAllStandardOutput().trimmed().split('\n');
    const char* names[] = {"the first dictation", "the one after the idle"};
    for (int i = 0; i < rows.size() && i < 2; ++i) {
        const QList<QByteArray> fields = rows[i].split('|');
        std::printf("[idle-memory] %-28s microphone ready %6.0f ms  text inserted %6.0f ms\n", names[i],
                    fields.value(0).toDouble(), fields.value(1).toDouble());
    }
    std::fflush(stdout);
}

// The reference beside the program's figures: a bare Qt 6 program on the same desktop (bare_qt,
// built beside this one), 5 s after its start.
void printBareQt()
{
    QProcess bare;
    bare.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bare_qt"), {});
    if (!bare.waitForStarted(10000))
        return;
    pause(5);
    print("a bare Qt 6 program, 5 s", bare.processId());
    bare.kill();
    bare.waitForFinished(5000);
}

int refuse(const QString& why)
{
    std::fprintf(stderr, "idle_memory: %s\n", qPrintable(why));
    return 2;
}

int run(const QString& tovik, const QString& wav, int minutes)
{
    const QString audio = workFolder() + QStringLiteral("/qa-audio");
    QDir().mkpath(audio);
    qputenv("TOVIK_DEFAULTS_SUITE", suiteName.toUtf8());
    qputenv("TOVIK_QA_AUDIO_DIR", audio.toUtf8());
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!QAHarness::suite(env))
        return refuse(QStringLiteral("QA mode is not on"));
    const QString db =
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/") + DictationStore::defaultFileName(env);
    const QString log =
        qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Tovik/tovik-") + suiteName + QStringLiteral(".log");

    FakeStatusWatcher watcher;
    if (!watcher.isRunning())
        return refuse(QStringLiteral("no StatusNotifier watcher could be had on the session bus"));

    printBareQt();
    QElapsedTimer sinceStart;
    sinceStart.start();
    Program program(tovik, trayStart(), workFolder() + QStringLiteral("/tovik-idle.out"));
    if (!waitFor([&] { return !watcher.items().isEmpty(); }, 60))
        return refuse(QStringLiteral("the tray item did not register"));
    if (!waitFor([&] { return readFile(log).contains(QStringLiteral("Event tap running")); }, 60))
        return refuse(QStringLiteral("the program did not start in QA mode (no ") + log + QStringLiteral(")"));
    pause(std::max(0.0, 5.0 - double(sinceStart.elapsed()) / 1000.0));
    print("5 s after the start", program.pid());

    QAAudioQueue queue(audio);
    X11 x;
    if (const auto refused = dictate(queue, x, wav, db, 1))
        return refuse(*refused);
    QElapsedTimer sinceSaved;
    sinceSaved.start();
    pause(2);
    print("2 s after the dictation", program.pid());
    for (int half = 1; half <= minutes * 2; ++half) {
        pause(std::max(0.0, half * 30.0 - double(sinceSaved.elapsed()) / 1000.0));
        const QByteArray when = QByteArray::number(half * 30) + " s after the dictation";
        print(when.constData(), program.pid());
    }
    if (!program.isRunning())
        return refuse(QStringLiteral("the program ended during the measurement"));
    // What the idle program's given-back pages cost the next dictation.
    if (const auto refused = dictate(queue, x, wav, db, 2))
        return refuse(*refused);
    printTimes(db);
    return 0;
}

// Resident memory and its peak since the step before.
void printStep(const QString& when, qint64 pid)
{
    const Memory m = memoryOf(pid);
    std::printf("[window-memory] %-34s RSS %6.1f MB  anonymous %6.1f MB  peak %6.1f MB\n", qPrintable(when), m.rss,
                m.anonymous, m.peak);
    std::fflush(stdout);
    keepMappings(pid);
    resetPeak(pid);
}

bool click(Pointer& pointer, qint64 pid, const QString& name)
{
    std::optional<QRect> at;
    if (!waitFor([&] { return (at = shownOnScreen(pid, name)).has_value(); }, 30)) {
        std::fprintf(stderr, "idle_memory: no \"%s\" shown; shown:\n%s\n", qPrintable(name), shownElements(pid).c_str());
        return false;
    }
    pointer.glideTo(at->center());
    pointer.click();
    return true;
}

// Typed as a hand types: a key at a time.
void type(X11& x, const QString& text)
{
    for (const QChar c : text) {
        const unsigned long sym = c == u' ' ? XK_space : c.toLower().unicode();
        x.key(sym, true);
        pause(0.03);
        x.key(sym, false);
        pause(0.12);
    }
}

// As the window manager's close button does.
void closeWindow(unsigned long window)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &event);
    XCloseDisplay(dpy);
}

// The window opened as a launcher opens it (a second `tovik --show-window`), every page of the
// sidebar clicked in turn, three History searches typed, another page, the window closed
// through the window manager: resident memory at each step. Why it could not go on, if it
// could not.
std::optional<QString> walkWindow(const QString& tovik, qint64 pid)
{
    X11 x;
    Pointer pointer;
    QProcess::execute(tovik, {QStringLiteral("--show-window")});
    if (!waitFor([&] { return x.windowOf(pid).has_value() && shownOnScreen(pid, QStringLiteral("Insights")); }, 60))
        return QStringLiteral("the window did not open");
    pause(10);
    printStep(QStringLiteral("window open, 10 s"), pid);
    const QStringList pages = {QStringLiteral("History"),    QStringLiteral("Insights"),   QStringLiteral("Cabinet"),
                               QStringLiteral("Dictionary"), QStringLiteral("Snippets"),   QStringLiteral("Style"),
                               QStringLiteral("Command Mode"), QStringLiteral("Home")};
    for (const QString& page : pages) {
        if (!click(pointer, pid, page))
            return QStringLiteral("no sidebar row ") + page;
        pause(4);
        printStep(QStringLiteral("after ") + page, pid);
    }
    if (!click(pointer, pid, QStringLiteral("History")))
        return QStringLiteral("no sidebar row History");
    pause(3);
    // Words most rows hold: the searches that find the most cost the most.
    for (const QString& search : {QStringLiteral("the"), QStringLiteral("and"), QStringLiteral("to")}) {
        if (!click(pointer, pid, QStringLiteral("Search your dictations")))
            return QStringLiteral("no search field");
        x.chord({XK_Control_L}, XK_a);
        type(x, search);
        pause(4);
        printStep(QStringLiteral("searched \"") + search + u'"', pid);
    }
    pause(25);
    printStep(QStringLiteral("30 s on the searched History"), pid);
    if (!click(pointer, pid, QStringLiteral("Insights")))
        return QStringLiteral("no sidebar row Insights");
    pause(4);
    printStep(QStringLiteral("Insights after the searches"), pid);
    pause(26);
    printStep(QStringLiteral("Insights, 30 s"), pid);
    const std::optional<unsigned long> window = x.windowOf(pid);
    if (!window)
        return QStringLiteral("the window went");
    closeWindow(*window);
    pause(60);
    printStep(QStringLiteral("a minute after the close"), pid);
    return std::nullopt;
}

int runWindow(const QString& tovik, const QString& makeHistory, int count)
{
    qputenv("TOVIK_DEFAULTS_SUITE", suiteName.toUtf8());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    if (QProcess::execute(makeHistory, {QStringLiteral("--qa"), QString::number(count)}) != 0)
        return refuse(QStringLiteral("the history could not be made"));
    FakeStatusWatcher watcher;
    if (!watcher.isRunning())
        return refuse(QStringLiteral("no StatusNotifier watcher could be had on the session bus"));
    printBareQt();
    Program program(tovik, trayStart(), workFolder() + QStringLiteral("/tovik-window.out"));
    const qint64 pid = program.pid();
    if (!waitFor([&] { return !watcher.items().isEmpty(); }, 60))
        return refuse(QStringLiteral("the tray item did not register"));
    // The celebrations' first check reads the history 20 s after the start.
    pause(30);
    printStep(QStringLiteral("the tray, 30 s after the start"), pid);
    if (const auto refused = walkWindow(tovik, pid))
        return refuse(*refused);
    if (!program.isRunning())
        return refuse(QStringLiteral("the program ended during the measurement"));
    return 0;
}

// Plays a recording into the desktop's microphone, as a voice reaches it.
void speak(const QString& wav)
{
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), wav});
    player.waitForFinished(60000);
}

// The tray as a user has it: no QA mode, so the dictation goes the whole microphone road (the
// recording played into the desktop's microphone while the key is held) over a generated
// history of `count`; then the window opened by a second launch and closed again.
int runReal(const QString& tovik, const QString& makeHistory, const QString& wav, int count, int minutes, bool walk)
{
    qunsetenv("TOVIK_DEFAULTS_SUITE");
    qunsetenv("TOVIK_QA_AUDIO_DIR");
    if (walk)
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    if (QProcess::execute(makeHistory, {QStringLiteral("--qa"), QString::number(count)}) != 0)
        return refuse(QStringLiteral("the history could not be made"));
    const QString db = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/")
                       + DictationStore::defaultFileName(QProcessEnvironment::systemEnvironment());
    FakeStatusWatcher watcher;
    if (!watcher.isRunning())
        return refuse(QStringLiteral("no StatusNotifier watcher could be had on the session bus"));
    printBareQt();
    QElapsedTimer sinceStart;
    sinceStart.start();
    const int running = logCount(QStringLiteral("Event tap running"));
    Program program(tovik, trayStart(), workFolder() + QStringLiteral("/tovik-real.out"));
    const qint64 pid = program.pid();
    if (!waitFor([&] { return !watcher.items().isEmpty(); }, 60))
        return refuse(QStringLiteral("the tray item did not register"));
    if (!waitFor([&] { return logCount(QStringLiteral("Event tap running")) > running; }, 60))
        return refuse(QStringLiteral("the key watch did not start"));
    pause(std::max(0.0, 5.0 - double(sinceStart.elapsed()) / 1000.0));
    print("5 s after the start", pid);
    // The celebrations' first check reads the history 20 s after the start.
    pause(std::max(0.0, 30.0 - double(sinceStart.elapsed()) / 1000.0));
    if (walk)
        printStep(QStringLiteral("the tray, 30 s after the start"), pid);
    else
        print("30 s after the start", pid);

    X11 x;
    const qint64 before = dictations(db);
    x.key(XK_Super_R, true);
    pause(0.4);
    speak(wav);
    pause(0.4);
    x.key(XK_Super_R, false);
    if (!waitFor([&] { return dictations(db) > before; }, 60))
        return refuse(QStringLiteral("the dictation was not saved"));
    QElapsedTimer sinceSaved;
    sinceSaved.start();
    pause(2);
    if (walk) {
        // The window as a user opens it after a dictation: the engine that made it still loaded.
        printStep(QStringLiteral("2 s after a real dictation"), pid);
        if (const auto refused = walkWindow(tovik, pid))
            return refuse(*refused);
        if (!program.isRunning())
            return refuse(QStringLiteral("the program ended during the measurement"));
        return 0;
    }
    print("2 s after the dictation", pid);
    for (int half = 1; half <= minutes * 2; ++half) {
        pause(std::max(0.0, half * 30.0 - double(sinceSaved.elapsed()) / 1000.0));
        const QByteArray when = QByteArray::number(half * 30) + " s after the dictation";
        print(when.constData(), pid);
    }

    QProcess::execute(tovik, {QStringLiteral("--show-window")});
    if (!waitFor([&] { return x.windowOf(pid).has_value(); }, 60))
        return refuse(QStringLiteral("the window did not open"));
    pause(10);
    print("window open, 10 s", pid);
    const std::optional<unsigned long> window = x.windowOf(pid);
    if (!window)
        return refuse(QStringLiteral("the window went"));
    closeWindow(*window);
    pause(60);
    print("a minute after the close", pid);
    if (!program.isRunning())
        return refuse(QStringLiteral("the program ended during the measurement"));
    return 0;
}

} // namespace
} // namespace tovik::desktop

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--window" && !tovik::desktop::workFolder().isEmpty())
        return tovik::desktop::runWindow(qEnvironmentVariable("TOVIK_EXECUTABLE"), QString::fromLocal8Bit(argv[2]),
                                         argc > 3 ? QByteArray(argv[3]).toInt() : 50000);
    const bool walk = argc >= 4 && QByteArray(argv[1]) == "--real-window";
    if (argc >= 4 && (QByteArray(argv[1]) == "--real" || walk) && !tovik::desktop::workFolder().isEmpty())
        return tovik::desktop::runReal(qEnvironmentVariable("TOVIK_EXECUTABLE"), QString::fromLocal8Bit(argv[2]),
                                       QString::fromLocal8Bit(argv[3]), argc > 4 ? QByteArray(argv[4]).toInt() : 50000,
                                       argc > 5 ? std::max(0, QByteArray(argv[5]).toInt()) : 5, walk);
    if (argc < 2 || argc > 3 || tovik::desktop::workFolder().isEmpty()) {
        std::fprintf(stderr, "usage: run_desktop.sh idle_memory <tovik> <16 kHz mono WAV> [minutes]\n");
        return 2;
    }
    const int minutes = argc == 3 ? std::max(0, QByteArray(argv[2]).toInt()) : 5;
    return tovik::desktop::run(qEnvironmentVariable("TOVIK_EXECUTABLE"), QString::fromLocal8Bit(argv[1]), minutes);
}
