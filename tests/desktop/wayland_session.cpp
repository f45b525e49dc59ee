#include "wayland_session.h"

#include "desktop_session.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <algorithm>
#include <cstring>

namespace tovik::desktop {
namespace {

QByteArray swaymsg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("swaymsg"), arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

// The windows of the tree: nodes with a process (tiled and floating alike).
void walk(const QJsonObject& node, const std::function<bool(const QJsonObject&)>& visit, bool& done)
{
    if (done)
        return;
    if (node.contains(QStringLiteral("pid")) && visit(node)) {
        done = true;
        return;
    }
    for (const QString& key : {QStringLiteral("nodes"), QStringLiteral("floating_nodes")})
        for (const QJsonValue& child : node.value(key).toArray())
            walk(child.toObject(), visit, done);
}

std::optional<QJsonObject> findWindow(const std::function<bool(const QJsonObject&)>& match)
{
    const QJsonObject tree = QJsonDocument::fromJson(swaymsg({QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")})).object();
    std::optional<QJsonObject> found;
    bool done = false;
    walk(tree, [&](const QJsonObject& node) {
        if (match(node))
            found = node;
        return found.has_value();
    }, done);
    return found;
}

} // namespace

bool onWaylandDesktop()
{
    return qEnvironmentVariable("WAYLAND_DISPLAY").startsWith(QLatin1Char('/')) && !qEnvironmentVariable("SWAYSOCK").isEmpty()
        && !swaymsg({QStringLiteral("-t"), QStringLiteral("get_version")}).isEmpty();
}

std::optional<QJsonObject> focusedWindow()
{
    return findWindow([](const QJsonObject& node) { return node.value(QStringLiteral("focused")).toBool(); });
}

qint64 focusedPid()
{
    const auto window = focusedWindow();
    return window ? window->value(QStringLiteral("pid")).toInteger(-1) : -1;
}

bool showsWindow(qint64 pid, const QString& titleStart)
{
    return findWindow([&](const QJsonObject& node) {
               return node.value(QStringLiteral("pid")).toInteger() == pid
                   && node.value(QStringLiteral("name")).toString().startsWith(titleStart);
           })
        .has_value();
}

QImage screenshot(const QRect& area)
{
    const QString file = workFolder() + QStringLiteral("/shot.png");
    QFile::remove(file);
    QProcess grim;
    grim.start(QStringLiteral("grim"), {QStringLiteral("-g"),
                                        QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()),
                                        file});
    if (!grim.waitForFinished(10000) || grim.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

bool swayCommand(const QString& commands)
{
    const QJsonArray replies = QJsonDocument::fromJson(swaymsg({commands})).array();
    return !replies.isEmpty()
        && std::all_of(replies.begin(), replies.end(), [](const QJsonValue& r) { return r.toObject().value(QStringLiteral("success")).toBool(); });
}

bool focusWindow(qint64 pid)
{
    return waitFor(
        [&] {
            if (focusedPid() == pid)
                return true;
            swayCommand(QStringLiteral("[pid=%1] focus").arg(pid));
            return waitFor([&] { return focusedPid() == pid; }, 0.5);
        },
        10);
}

namespace {

// sway's IPC framing: "i3-ipc", the payload's length and the message's type, then the payload.
constexpr quint32 subscribeMessage = 2;
constexpr quint32 bindingEvent = 0x80000005;
const QByteArray ipcMagic = QByteArrayLiteral("i3-ipc");

QByteArray ipcFrame(quint32 type, const QByteArray& payload)
{
    QByteArray frame = ipcMagic;
    const quint32 header[2]{quint32(payload.size()), type}; // the host's byte order
    frame.append(reinterpret_cast<const char*>(header), sizeof header);
    return frame + payload;
}

} // namespace

SwayBindingEvents::SwayBindingEvents()
{
    m_socket.connectToServer(qEnvironmentVariable("SWAYSOCK"));
    if (!m_socket.waitForConnected(5000))
        return;
    m_socket.write(ipcFrame(subscribeMessage, QByteArrayLiteral("[\"binding\"]")));
    m_socket.flush();
    // The reply to the subscription comes before any event.
    m_subscribed = waitFor([&] {
        m_socket.waitForReadyRead(20);
        m_pending += m_socket.readAll();
        return m_pending.contains("\"success\": true") || m_pending.contains("\"success\":true");
    }, 5);
    m_pending.clear();
}

QStringList SwayBindingEvents::fired()
{
    m_socket.waitForReadyRead(0);
    m_pending += m_socket.readAll();
    QStringList commands;
    const qsizetype headerSize = ipcMagic.size() + 8;
    while (m_pending.size() >= headerSize) {
        quint32 header[2];
        std::memcpy(header, m_pending.constData() + ipcMagic.size(), sizeof header);
        if (m_pending.size() < headerSize + qsizetype(header[0]))
            break;
        const QByteArray payload = m_pending.mid(headerSize, header[0]);
        m_pending.remove(0, headerSize + header[0]);
        if (header[1] == bindingEvent)
            commands.append(QJsonDocument::fromJson(payload).object().value(QStringLiteral("binding")).toObject()
                                .value(QStringLiteral("command")).toString());
    }
    return commands;
}

} // namespace tovik::desktop
