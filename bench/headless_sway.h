#pragma once

// A headless sway of the benchmark's own, on the given cores, for the benchmarks that time a
// program from outside on Wayland. sway refuses to run as root, so it runs as `nobody` in a
// folder of its own under /tmp; the programs stay root and reach it by the absolute path of
// its socket. No input device and no XWayland: the input comes from the benchmark's virtual
// devices, and the programs run natively.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <optional>
#include <unistd.h>

namespace tovik::bench::seen {

class HeadlessSway {
public:
    HeadlessSway(const QString& cores, QSize output) : m_dir(QStringLiteral("/tmp/tovik-bench-sway.XXXXXX"))
    {
        constexpr uid_t nobody = 65534;
        const QString config = m_dir.filePath(QStringLiteral("config"));
        QFile file(config);
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly))
            return;
        // Every window floats at the size it asks for, as on an X server without a window
        // manager (the program floats its own on sway).
        file.write(QStringLiteral("xwayland disable\noutput HEADLESS-1 resolution %1x%2\ndefault_border none\n"
                                  "focus_follows_mouse no\n"
                                  "for_window [app_id=\".*\"] floating enable\n")
                       .arg(output.width())
                       .arg(output.height())
                       .toLatin1());
        file.close();
        for (const QString& path : {m_dir.path(), config})
            if (::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0)
                return;
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        m_sway.setProcessEnvironment(env);
        m_sway.setWorkingDirectory(m_dir.path());
        m_sway.setProcessChannelMode(QProcess::MergedChannels);
        m_sway.setStandardOutputFile(m_dir.filePath(QStringLiteral("sway.log")));
        m_sway.start(QStringLiteral("taskset"),
                     {QStringLiteral("-c"), cores, QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                      QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"), QStringLiteral("sway"),
                      QStringLiteral("-c"), config});
        const auto t0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20) && m_sway.state() != QProcess::NotRunning) {
            const QDir dir(m_dir.path());
            const QStringList ipc = dir.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            const QStringList wayland = dir.entryList({QStringLiteral("wayland-[0-9]")}, QDir::System);
            if (!ipc.isEmpty() && !wayland.isEmpty()) {
                m_ipc = dir.filePath(ipc.first());
                m_wayland = dir.filePath(wayland.first());
                break;
            }
            QThread::msleep(20);
        }
    }
    ~HeadlessSway()
    {
        m_sway.terminate();
        if (!m_sway.waitForFinished(3000))
            m_sway.kill();
        m_sway.waitForFinished(1000);
    }
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    bool isRunning() const { return !m_wayland.isEmpty(); }
    QString waylandDisplay() const { return m_wayland; }
    QString log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("sway.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    // A program's environment on this compositor, native there.
    QProcessEnvironment clientEnvironment(QProcessEnvironment env) const
    {
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_wayland);
        env.insert(QStringLiteral("SWAYSOCK"), m_ipc);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
        env.remove(QStringLiteral("DISPLAY"));
        return env;
    }

    // Runs compositor commands ("[pid=12] kill"); true when they succeeded.
    bool command(const QString& commands) const
    {
        QProcess msg;
        msg.start(QStringLiteral("swaymsg"), {QStringLiteral("-s"), m_ipc, commands});
        return msg.waitForFinished(5000) && msg.exitCode() == 0;
    }

    // Where a window of the process shows on the output (its content, without borders), as
    // the compositor's tree says, when it is visible and at least `minWidth` wide.
    std::optional<QRect> windowOf(qint64 pid, int minWidth = 600) const
    {
        QProcess tree;
        tree.start(QStringLiteral("swaymsg"), {QStringLiteral("-s"), m_ipc, QStringLiteral("-r"), QStringLiteral("-t"),
                                               QStringLiteral("get_tree")});
        if (!tree.waitForFinished(5000) || tree.exitCode() != 0)
            return std::nullopt;
        return find(QJsonDocument::fromJson(tree.readAllStandardOutput()).object(), pid, minWidth);
    }
    std::optional<QRect> waitForWindow(qint64 pid, double seconds) const
    {
        const auto t0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - t0 < std::chrono::duration<double>(seconds)) {
            if (const auto w = windowOf(pid))
                return w;
            QThread::msleep(20);
        }
        return std::nullopt;
    }

private:
    static QRect rectOf(const QJsonObject& r)
    {
        return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                     r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
    }
    static std::optional<QRect> find(const QJsonObject& node, qint64 pid, int minWidth)
    {
        if (node.value(QStringLiteral("pid")).toInteger() == pid && node.value(QStringLiteral("visible")).toBool()) {
            const QRect outer = rectOf(node.value(QStringLiteral("rect")).toObject());
            const QRect inner = rectOf(node.value(QStringLiteral("window_rect")).toObject());
            const QRect content(outer.topLeft() + inner.topLeft(), inner.size());
            if (content.width() >= minWidth)
                return content;
        }
        for (const char* key : {"nodes", "floating_nodes"})
            for (const QJsonValue& child : node.value(QLatin1String(key)).toArray())
                if (const auto found = find(child.toObject(), pid, minWidth))
                    return found;
        return std::nullopt;
    }

    QTemporaryDir m_dir;
    QProcess m_sway;
    QString m_ipc;
    QString m_wayland;
};

} // namespace tovik::bench::seen
