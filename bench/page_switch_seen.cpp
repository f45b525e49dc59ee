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

#include "core/brand/brand.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "desktop_accessibility.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <array>
#include <atspi/atspi.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void sleepMs(int ms)
{
    QThread::msleep(ms);
}

const QStringList kOrder{QStringLiteral("History"),    QStringLiteral("Insights"), QStringLiteral("Cabinet"),
                         QStringLiteral("Dictionary"), QStringLiteral("Snippets"), QStringLiteral("Style"),
                         QStringLiteral("Command Mode"), QStringLiteral("Home")};

// The sidebar's width in both programs: what lies right of it is the page.
constexpr int kSidebar = 249;
// A page is settled when no pixel of it changed for this long; a page that moves for ever
// (an animation) is cut at the cap.
constexpr double kQuietMs = 500;
constexpr double kSettleCapMs = 3000;

// An X server of its own (Xvfb) on a free display number.
class Server {
public:
    explicit Server(const QString& cores)
    {
        for (int n = 0; n < 200; ++n) {
            m_number = 3000 + int(QCoreApplication::applicationPid() % 3000) + n * 7;
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(m_number)) &&
                !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(m_number)))
                break;
        }
        m_process.start(QStringLiteral("taskset"), {QStringLiteral("-c"), cores, QStringLiteral("Xvfb"), name(),
                                                    QStringLiteral("-screen"), QStringLiteral("0"),
                                                    QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                                    QStringLiteral("tcp")});
        for (int i = 0; i < 300 && !m_dpy; ++i) {
            sleepMs(20);
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(m_number)))
                m_dpy = XOpenDisplay(name().toLatin1().constData());
        }
    }
    ~Server()
    {
        if (m_dpy)
            XCloseDisplay(m_dpy);
        m_process.terminate();
        m_process.waitForFinished(3000);
    }
    QString name() const { return QStringLiteral(":%1").arg(m_number); }
    Display* display() const { return m_dpy; }

private:
    int m_number = 0;
    QProcess m_process;
    Display* m_dpy = nullptr;
};

// A rectangle of the screen read back through shared memory, the way a compositor or a
// screen recorder sees what the programs drew.
class Grab {
public:
    Grab(Display* dpy, QRect area) : m_dpy(dpy), m_area(area)
    {
        const int screen = DefaultScreen(dpy);
        m_image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen), ZPixmap, nullptr, &m_shm,
                                  area.width(), area.height());
        m_shm.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * m_image->height, IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        XShmAttach(dpy, &m_shm);
        XSync(dpy, False);
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
    }
    ~Grab()
    {
        XShmDetach(m_dpy, &m_shm);
        m_image->data = nullptr;
        XDestroyImage(m_image);
        shmdt(m_shm.shmaddr);
    }
    // The area as it is now.
    QByteArray take()
    {
        XShmGetImage(m_dpy, DefaultRootWindow(m_dpy), m_image, m_area.x(), m_area.y(), AllPlanes);
        return QByteArray(m_image->data, qsizetype(m_image->bytes_per_line) * m_image->height);
    }
    // Whether the area differs from `before` now; `now` gets it when it does.
    bool differs(const QByteArray& before, QByteArray* now = nullptr)
    {
        XShmGetImage(m_dpy, DefaultRootWindow(m_dpy), m_image, m_area.x(), m_area.y(), AllPlanes);
        const size_t bytes = size_t(m_image->bytes_per_line) * m_image->height;
        const bool changed = size_t(before.size()) != bytes || std::memcmp(before.constData(), m_image->data, bytes) != 0;
        if (changed && now)
            *now = QByteArray(m_image->data, qsizetype(bytes));
        return changed;
    }
    int stride() const { return m_image->bytes_per_line; }
    // Whether anything is drawn: a window not painted yet is one colour.
    bool painted()
    {
        const QByteArray now = take();
        const auto* px = reinterpret_cast<const quint32*>(now.constData());
        const qsizetype count = now.size() / 4;
        for (qsizetype i = 1; i < count; i += 97)
            if ((px[i] & 0xffffff) != (px[0] & 0xffffff))
                return true;
        return false;
    }

private:
    Display* m_dpy;
    QRect m_area;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
};

// The mapped top-level window of a process at least `minWidth` wide (holding `inside` when
// given), on the screen.
std::optional<QRect> windowOf(Display* dpy, qint64 pid, int minWidth = 600, std::optional<QPoint> inside = {})
{
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<QRect> found;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable || a.width < minWidth ||
            (inside && !QRect(a.x, a.y, a.width, a.height).contains(*inside)))
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
                Success &&
            data && items == 1 && qint64(*reinterpret_cast<unsigned long*>(data)) == pid)
            found = QRect(a.x, a.y, a.width, a.height);
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<QRect> waitForWindow(Display* dpy, qint64 pid, double seconds)
{
    const auto t0 = Clock::now();
    while (msSince(t0) < seconds * 1000) {
        if (const auto w = windowOf(dpy, pid))
            return w;
        sleepMs(2);
    }
    return std::nullopt;
}

// Waits until the area has not changed for `quietMs` (at most `capMs`).
void waitQuiet(Grab& grab, double quietMs, double capMs)
{
    const auto t0 = Clock::now();
    QByteArray last = grab.take();
    auto changedAt = Clock::now();
    while (msSince(t0) < capMs && msSince(changedAt) < quietMs) {
        sleepMs(5);
        if (grab.differs(last, &last))
            changedAt = Clock::now();
    }
}

struct Seen {
    double firstMs = -1; // the first changed pixels of the page
    double settledMs = -1; // the last change before the page held still
    QRect lastChange;      // where the last change was, in the page
};

// Where two pictures of one area (rows of `stride` bytes, four a pixel) differ.
QRect changedBox(const QByteArray& a, const QByteArray& b, int stride)
{
    QRect box;
    const int rows = int(a.size() / stride);
    for (int y = 0; y < rows && a.size() == b.size(); ++y) {
        const auto* ra = reinterpret_cast<const quint32*>(a.constData() + qsizetype(y) * stride);
        const auto* rb = reinterpret_cast<const quint32*>(b.constData() + qsizetype(y) * stride);
        if (std::memcmp(ra, rb, size_t(stride)) == 0)
            continue;
        int first = 0, last = stride / 4 - 1;
        while (ra[first] == rb[first])
            ++first;
        while (ra[last] == rb[last])
            --last;
        box |= QRect(first, y, last - first + 1, 1);
    }
    return box;
}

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
        while (msSince(t0) < kSettleCapMs) {
            const QByteArray previous = last;
            if (page->differs(last, &last)) {
                out.lastChange = changedBox(previous, last, page->stride());
                changedAt = Clock::now();
                if (out.firstMs < 0)
                    out.firstMs = msSince(t0);
                out.settledMs = out.firstMs < 0 ? -1 : std::chrono::duration<double, std::milli>(changedAt - t0).count();
            } else if (out.firstMs >= 0 && msSince(changedAt) > kQuietMs) {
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
        while (msSince(t0) < kSettleCapMs) {
            if (!page->differs(wanted))
                return msSince(t0);
            sleepMs(1);
        }
        return kSettleCapMs;
    }

    // A picture of the page, to look at what the figures saw.
    static void savePicture(const QByteArray& pixels, int stride, const QString& path)
    {
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), stride / 4, int(pixels.size() / stride),
                           stride, QImage::Format_RGB32);
        image.save(path);
    }
};

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype at = std::min(values.size() - 1, qsizetype(std::ceil(p * double(values.size())) - 1));
    return values.at(std::max<qsizetype>(0, at));
}

QString figures(const QList<double>& values)
{
    return QString::asprintf("p50 %.1f / p90 %.1f / max %.1f ms", percentile(values, 0.5), percentile(values, 0.9),
                             percentile(values, 1.0));
}

QList<double> firsts(const QList<Seen>& seen)
{
    QList<double> out;
    for (const Seen& s : seen)
        out.append(s.firstMs < 0 ? kSettleCapMs : s.firstMs);
    return out;
}

QList<double> settleds(const QList<Seen>& seen)
{
    QList<double> out;
    for (const Seen& s : seen)
        out.append(s.settledMs < 0 ? kSettleCapMs : s.settledMs);
    return out;
}

QString arg(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

// A scratch home for the program: its settings (onboarding done) and the history in the
// place the program reads them, nothing of the user's own.
QProcessEnvironment scratchHome(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString run = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(home);
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QList<std::pair<const char*, QString>> vars = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
        {"XDG_STATE_HOME", home + QStringLiteral("/.local/state")},
        {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
        {"XDG_RUNTIME_DIR", run},
        {"GSETTINGS_BACKEND", QStringLiteral("memory")},
    };
    for (const auto& [name, value] : vars) {
        qputenv(name, value.toUtf8());
        env.insert(QString::fromLatin1(name), value);
    }
    // No request leaves the machine: every outside address fails at a closed local port.
    for (const char* name : {"ALL_PROXY", "HTTPS_PROXY", "HTTP_PROXY", "all_proxy", "https_proxy", "http_proxy"}) {
        qputenv(name, "http://127.0.0.1:9");
        env.insert(QString::fromLatin1(name), QStringLiteral("http://127.0.0.1:9"));
    }
    for (const char* name : {"TOVIK_DEFAULTS_SUITE", "TOVIK_QA_AUDIO_DIR", "QT_QPA_PLATFORM", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"}) {
        qunsetenv(name);
        env.remove(QString::fromLatin1(name));
    }
    return env;
}

bool placeHistory(const QString& history)
{
    const QString target = QDir(tovik::Brand::supportDirectory())
                               .filePath(tovik::DictationStore::defaultFileName(QProcessEnvironment::systemEnvironment()));
    QFile::remove(target);
    if (!QFile::copy(history, target))
        return false;
    if (QFile::exists(history + QStringLiteral("-wal")))
        QFile::copy(history + QStringLiteral("-wal"), target + QStringLiteral("-wal"));
    tovik::TovikSettings::defaults().setBool(QStringLiteral("didOnboard"), true);
    return true;
}

class Program {
public:
    Program(const QString& cores, const QString& exe, const QStringList& args, QProcessEnvironment env, const QString& log)
    {
        m_process.setProcessEnvironment(env);
        if (!log.isEmpty())
            m_process.setStandardOutputFile(log, QIODevice::Append);
        m_process.setProcessChannelMode(log.isEmpty() ? QProcess::SeparateChannels : QProcess::MergedChannels);
        m_process.start(QStringLiteral("taskset"), QStringList{QStringLiteral("-c"), cores, exe} + args);
        m_process.waitForStarted(10000);
    }
    ~Program() { stop(); }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(15000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    qint64 pid() const { return m_process.processId(); }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

QProcessEnvironment on(QProcessEnvironment env, const Server& server)
{
    env.insert(QStringLiteral("DISPLAY"), server.name());
    return env;
}

// Turns the desktop's accessibility on or off, as its settings panel does.
void setAccessibility(bool on)
{
    QProcess::execute(QStringLiteral("gdbus"),
                      {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.a11y.Bus"),
                       QStringLiteral("--object-path"), QStringLiteral("/org/a11y/bus"), QStringLiteral("--method"),
                       QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("org.a11y.Status"),
                       QStringLiteral("IsEnabled"), on ? QStringLiteral("<true>") : QStringLiteral("<false>")});
}

// Asks a window to close, as its title bar's close button does.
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
    while (out.size() < kOrder.size() && msSince(t0) < 60000) {
        for (const QString& name : kOrder)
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
    const QString tovik = arg(args, QStringLiteral("--tovik"));
    const QString bare = arg(args, QStringLiteral("--bare"));
    const QString history = arg(args, QStringLiteral("--history"));
    const QString cores = arg(args, QStringLiteral("--cores"), QStringLiteral("0,1"));
    const int rounds = arg(args, QStringLiteral("--rounds"), QStringLiteral("5")).toInt();
    const int opens = arg(args, QStringLiteral("--opens"), QStringLiteral("0")).toInt();
    const QString log = arg(args, QStringLiteral("--log"), scratch.filePath(QStringLiteral("tovik.log")));
    if (tovik.isEmpty() || bare.isEmpty() || history.isEmpty() || rounds < 1) {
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
    if (subjects[0].sections.size() < kOrder.size()) {
        std::fprintf(stderr, "page switch: found %d of the sections through accessibility\n",
                     int(subjects[0].sections.size()));
        return 1;
    }
    std::fprintf(stderr, "tovik pid %lld\n", real.pid());
    subjects[0].window = windowOf(ours.display(), real.pid(), 600, subjects[0].sections.value(kOrder.last()))
                             .value_or(*realWindow);
    // The bare program says where its rows are, then "ready".
    QByteArray said;
    const auto t0 = Clock::now();
    while (!said.contains("ready") && msSince(t0) < 30000) {
        reference.process().waitForReadyRead(500);
        said += reference.process().readAllStandardOutput();
    }
    for (const QByteArray& line : said.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() >= 4 && words.first() == "section")
            subjects[1].sections.insert(QString::fromUtf8(words.mid(1, words.size() - 3).join(' ')),
                                        QPoint(words.at(words.size() - 2).toInt(), words.last().toInt()));
    }
    subjects[1].window = windowOf(theirs.display(), reference.pid()).value_or(QRect(0, 0, 1200, 800));
    for (Subject& s : subjects) {
        const QRect page(s.window.x() + kSidebar, s.window.y(), s.window.width() - kSidebar, s.window.height());
        s.page = std::make_unique<Grab>(s.server->display(), page);
    }
    // The history's first load (Home moves for ever: the wait is bounded), then every page
    // once (their first visits are not the figure).
    waitQuiet(*subjects[0].page, 2000, 15000);
    for (Subject& s : subjects)
        for (const QString& section : kOrder)
            s.press(section);

    for (int round = 0; round < rounds; ++round)
        for (const QString& section : kOrder)
            for (int i = 0; i < 2; ++i) {
                // Turn about, so that neither program always goes first after a quiet moment.
                Subject& s = subjects[(i + round) % 2];
                const Seen seen = s.press(section);
                s.seen[section].append(seen);
                // Every press on standard error, for a look at the spread.
                std::fprintf(stderr, "round %d %s %s: first %.1f settled %.1f ms (the last change at %d,%d %dx%d)\n",
                             round + 1, qPrintable(s.name), qPrintable(section), seen.firstMs, seen.settledMs,
                             seen.lastChange.x(), seen.lastChange.y(), seen.lastChange.width(),
                             seen.lastChange.height());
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

    QList<Seen> all[2];
    for (const QString& section : kOrder) {
        for (int i = 0; i < 2; ++i)
            all[i] += subjects[i].seen.value(section);
        const QList<double> ours50 = firsts(subjects[0].seen.value(section));
        const QList<double> theirs50 = firsts(subjects[1].seen.value(section));
        std::printf("switch %s: first change %s | bare Qt %s | ratio p50 %.2f p90 %.2f; settled %s | bare Qt %s\n",
                    qPrintable(section), qPrintable(figures(ours50)), qPrintable(figures(theirs50)),
                    percentile(ours50, 0.5) / percentile(theirs50, 0.5), percentile(ours50, 0.9) / percentile(theirs50, 0.9),
                    qPrintable(figures(settleds(subjects[0].seen.value(section)))),
                    qPrintable(figures(settleds(subjects[1].seen.value(section)))));
    }
    std::printf("switch all: first change %s | bare Qt %s | ratio p50 %.2f p90 %.2f; settled %s | bare Qt %s\n",
                qPrintable(figures(firsts(all[0]))), qPrintable(figures(firsts(all[1]))),
                percentile(firsts(all[0]), 0.5) / percentile(firsts(all[1]), 0.5),
                percentile(firsts(all[0]), 0.9) / percentile(firsts(all[1]), 0.9), qPrintable(figures(settleds(all[0]))),
                qPrintable(figures(settleds(all[1]))));
    return 0;
}
