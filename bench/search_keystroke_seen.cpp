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
#include "seen_on_screen.h"

#include <QElapsedTimer>
#include <QMap>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <cstdio>
#include <memory>

using namespace tovik::bench::seen;

namespace {

// The sidebar's width in the real window: the page lies right of it.
constexpr int kSidebar = 249;
constexpr double kCapMs = 3000;
constexpr double kQuietMs = 300;

const QStringList kPhrases{QStringLiteral("send the"), QStringLiteral("please send"),
                           QStringLiteral("the meeting tomorrow")};

struct Key {
    double firstMs = -1;   // the first changed pixels of the list
    double settledMs = -1; // its last change before it held still
};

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

// Where the process's element of that name shows on the screen, whatever its role.
std::optional<QRect> shownAt(qint64 pid, const QString& name)
{
    std::optional<QRect> found;
    tovik::desktop::walkApplication(pid, [&](AtspiAccessible* node) {
        if (tovik::desktop::nameOf(node) != name)
            return false;
        AtspiComponent* component = atspi_accessible_get_component_iface(node);
        if (!component)
            return false;
        AtspiRect* r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
        g_object_unref(component);
        if (r && r->width > 0 && r->height > 0 && r->x >= 0 && r->y >= 0)
            found = QRect(r->x, r->y, r->width, r->height);
        g_free(r);
        return found.has_value();
    });
    return found;
}

// The texts the bare program lists: the history's inserted texts, newest first.
bool exportTexts(const QString& history, const QString& to)
{
    QProcess shell;
    shell.setStandardOutputFile(to);
    shell.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-readonly"), history,
                 QStringLiteral("SELECT replace(insertedText, char(10), ' ') FROM dictation WHERE insertedText IS NOT NULL "
                                "ORDER BY createdAt DESC")});
    return shell.waitForFinished(60000) && shell.exitCode() == 0;
}

QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
}

// The shell's wall time of a run of `sql`.
double shellMs(const QString& history, const QString& sql)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), QStringLiteral("-batch"), history});
    shell.write(sql.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The plain LIKE scan of the query over the texts the search looks in, newest first, less
// the shell's own start; the best of three.
std::pair<double, int> shellLike(const QString& history, const QString& query)
{
    const QString pattern = quoted(QLatin1Char('%') + query + QLatin1Char('%'));
    const QString like = QStringLiteral("SELECT id, insertedText FROM dictation WHERE insertedText LIKE %1 OR rawText LIKE %1 "
                                        "OR cleanedText LIKE %1 ORDER BY createdAt DESC;\n")
                             .arg(pattern);
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, shellMs(history, like) - shellMs(history, QStringLiteral("SELECT 1;\n")));
    QProcess count;
    count.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), history,
                                            QStringLiteral("SELECT count(*) FROM dictation WHERE insertedText LIKE %1 OR "
                                                           "rawText LIKE %1 OR cleanedText LIKE %1")
                                                .arg(pattern)});
    count.waitForFinished(60000);
    return {std::max(0.0, best), count.readAllStandardOutput().trimmed().toInt()};
}

QList<double> firsts(const QList<Key>& keys, int* unchanged = nullptr)
{
    QList<double> out;
    for (const Key& k : keys) {
        if (k.firstMs >= 0)
            out.append(k.firstMs);
        else if (unchanged)
            ++*unchanged;
    }
    return out;
}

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
    const QString tovik = arg(args, QStringLiteral("--tovik"));
    const QString bare = arg(args, QStringLiteral("--bare"));
    const QString history = arg(args, QStringLiteral("--history"));
    const QString cores = arg(args, QStringLiteral("--cores"), QStringLiteral("8,9"));
    const int rounds = arg(args, QStringLiteral("--rounds"), QStringLiteral("2")).toInt();
    const QString log = arg(args, QStringLiteral("--log"), scratch.filePath(QStringLiteral("tovik.log")));
    if (tovik.isEmpty() || bare.isEmpty() || history.isEmpty() || rounds < 1) {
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
        field = shownAt(real.pid(), QStringLiteral("Search your dictations"));
    if (!field) {
        std::fprintf(stderr, "search keystroke: no search field shown\n");
        return 1;
    }
    subjects[0].field = field->center();
    const int top = field->bottom() + 6;
    subjects[0].list = std::make_unique<Grab>(
        ours.display(), QRect(window->x() + kSidebar, top, window->width() - kSidebar, window->bottom() - top));
    QByteArray said;
    for (const auto t0 = Clock::now(); !said.contains("ready") && msSince(t0) < 30000;) {
        reference.process().waitForReadyRead(500);
        said += reference.process().readAllStandardOutput();
    }
    for (const QByteArray& line : said.split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 3 && w[0] == "field")
            subjects[1].field = QPoint(w[1].toInt(), w[2].toInt());
        if (w.size() == 5 && w[0] == "list")
            subjects[1].list = std::make_unique<Grab>(theirs.display(),
                                                      QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt()));
    }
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

    // case -> subject -> keys
    QMap<QString, QList<Key>> seen[2];
    const auto note = [&](int who, const QString& key, const QString& what, const Key& k) {
        seen[who][key].append(k);
        std::fprintf(stderr, "%s %s \"%s\": first %.1f settled %.1f ms\n", qPrintable(subjects[who].name),
                     qPrintable(key), qPrintable(what), k.firstMs, k.settledMs);
    };
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < 2; ++i) {
            // Turn about, so that neither program always goes first.
            const int who = (i + round) % 2;
            Subject& s = subjects[who];
            s.clear();
            note(who, QStringLiteral("the first letter of a rare pair"), QStringLiteral("z"), s.type(u'z'));
            note(who, QStringLiteral("the rare pair's second letter"), QStringLiteral("zq"), s.type(u'q'));
            for (const QChar c : letters) {
                s.clear();
                note(who, QStringLiteral("any first letter"), QString(c), s.type(c));
            }
            for (const QString& phrase : kPhrases) {
                s.clear();
                for (qsizetype k = 0; k < phrase.size(); ++k) {
                    const Key key = s.type(phrase[k]);
                    note(who, QStringLiteral("phrase keys"), phrase.left(k + 1), key);
                    if (k + 1 == phrase.size())
                        note(who, QStringLiteral("phrase \"") + phrase + u'"', phrase, key);
                }
            }
        }

    for (auto it = seen[0].cbegin(); it != seen[0].cend(); ++it) {
        int unchangedOurs = 0, unchangedTheirs = 0;
        const QList<double> ours50 = firsts(it.value(), &unchangedOurs);
        const QList<double> theirs50 = firsts(seen[1].value(it.key()), &unchangedTheirs);
        // A key that leaves the bare list as it was (the same rows) shows it nothing to time.
        const QString ratio = theirs50.isEmpty() || ours50.isEmpty()
                                  ? QStringLiteral("ratio none (the bare list did not change)")
                                  : QString::asprintf("ratio p50 %.2f p90 %.2f", percentile(ours50, 0.5) / percentile(theirs50, 0.5),
                                                      percentile(ours50, 0.9) / percentile(theirs50, 0.9));
        std::printf("search %s: key to changed list %s (%d unchanged) | bare Qt %s (%d unchanged) | %s\n",
                    qPrintable(it.key()), qPrintable(figures(ours50)), unchangedOurs,
                    theirs50.isEmpty() ? "none" : qPrintable(figures(theirs50)), unchangedTheirs, qPrintable(ratio));
    }
    for (const QString& query : QStringList{QStringLiteral("z"), QStringLiteral("e")} + kPhrases) {
        const auto [ms, rows] = shellLike(history, query);
        std::printf("shell \"%s\": plain LIKE scan %.1f ms (%d rows)\n", qPrintable(query), ms, rows);
    }
    return 0;
}
