#pragma once

// What the benchmarks that time the program from outside share: an X server of their own,
// the screen read back through shared memory, the windows of a process, a scratch home with
// a history in it, and the figures. Header only: each such benchmark is one program.

#include "core/brand/brand.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace tovik::bench::seen {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

inline void sleepMs(int ms)
{
    QThread::msleep(ms);
}

// An X server of its own (Xvfb) on a free display number, on the given cores.
class Server {
public:
    explicit Server(const QString& cores)
    {
        for (int n = 0; n < 200; ++n) {
            m_number = 5000 + int(QCoreApplication::applicationPid() % 3000) + n * 11;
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
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    QString name() const { return QStringLiteral(":%1").arg(m_number); }
    Display* display() const { return m_dpy; }

private:
    int m_number = 0;
    QProcess m_process;
    Display* m_dpy = nullptr;
};

// Whether a picture (four bytes a pixel) shows anything drawn: an empty screen, or a window
// not painted yet, is one colour.
inline bool painted(const QByteArray& pixels)
{
    const auto* px = reinterpret_cast<const quint32*>(pixels.constData());
    const qsizetype count = pixels.size() / 4;
    for (qsizetype i = 1; i < count; i += 97)
        if ((px[i] & 0xffffff) != (px[0] & 0xffffff))
            return true;
    return false;
}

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
    Grab(const Grab&) = delete;
    Grab& operator=(const Grab&) = delete;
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
    bool painted() { return seen::painted(take()); }

private:
    Display* m_dpy;
    QRect m_area;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
};

// The mapped top-level window of a process at least `minWidth` wide (holding `inside` when
// given), on the screen.
inline std::optional<QRect> windowOf(Display* dpy, qint64 pid, int minWidth = 600, std::optional<QPoint> inside = {})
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

inline std::optional<QRect> waitForWindow(Display* dpy, qint64 pid, double seconds)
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
inline void waitQuiet(Grab& grab, double quietMs, double capMs)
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

inline double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype at = std::min(values.size() - 1, qsizetype(std::ceil(p * double(values.size())) - 1));
    return values.at(std::max<qsizetype>(0, at));
}

inline QString figures(const QList<double>& values)
{
    return QString::asprintf("p50 %.1f / p90 %.1f / max %.1f ms", percentile(values, 0.5), percentile(values, 0.9),
                             percentile(values, 1.0));
}

inline QString arg(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

// What each such benchmark is told: the program, the bare program beside it, the history,
// the cores, the rounds, and where the program's log goes.
struct RunOptions {
    QString tovik, bare, history, cores, log;
    int rounds = 0;
    bool complete() const { return !tovik.isEmpty() && !bare.isEmpty() && !history.isEmpty() && rounds >= 1; }
};

inline RunOptions runOptions(const QStringList& args, const QTemporaryDir& scratch, const QString& cores, int rounds)
{
    return {arg(args, QStringLiteral("--tovik")),
            arg(args, QStringLiteral("--bare")),
            arg(args, QStringLiteral("--history")),
            arg(args, QStringLiteral("--cores"), cores),
            arg(args, QStringLiteral("--log"), scratch.filePath(QStringLiteral("tovik.log"))),
            arg(args, QStringLiteral("--rounds"), QString::number(rounds)).toInt()};
}

// A scratch home for the program: its settings (onboarding done) and the history in the
// place the program reads them, nothing of the user's own.
inline QProcessEnvironment scratchHome(const QTemporaryDir& dir)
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

// Puts a copy of the history where the program reads it, onboarding done.
inline bool placeHistory(const QString& history)
{
    const QString target = QDir(tovik::Brand::supportDirectory())
                               .filePath(tovik::DictationStore::defaultFileName(QProcessEnvironment::systemEnvironment()));
    QDir().mkpath(tovik::Brand::supportDirectory());
    QFile::remove(target);
    if (!QFile::copy(history, target))
        return false;
    if (QFile::exists(history + QStringLiteral("-wal")))
        QFile::copy(history + QStringLiteral("-wal"), target + QStringLiteral("-wal"));
    tovik::TovikSettings::defaults().setBool(QStringLiteral("didOnboard"), true);
    return true;
}

// A program started on the given cores, ended by SIGTERM.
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
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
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

// What a program prints on its standard output until it says "ready" (at most `seconds`).
inline QByteArray readUntilReady(QProcess& process, double seconds)
{
    QByteArray said;
    for (const auto t0 = Clock::now(); !said.contains("ready") && msSince(t0) < seconds * 1000;) {
        process.waitForReadyRead(500);
        said += process.readAllStandardOutput();
    }
    return said;
}

inline QProcessEnvironment on(QProcessEnvironment env, const Server& server)
{
    env.insert(QStringLiteral("DISPLAY"), server.name());
    return env;
}

// Turns the desktop's accessibility on or off, as its settings panel does.
inline void setAccessibility(bool on)
{
    QProcess::execute(QStringLiteral("gdbus"),
                      {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.a11y.Bus"),
                       QStringLiteral("--object-path"), QStringLiteral("/org/a11y/bus"), QStringLiteral("--method"),
                       QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("org.a11y.Status"),
                       QStringLiteral("IsEnabled"), on ? QStringLiteral("<true>") : QStringLiteral("<false>")});
}

} // namespace tovik::bench::seen
