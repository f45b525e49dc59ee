#include "wayland_session.h"

#include "desktop_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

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

bool showsWindow(qint64 pid)
{
    return findWindow([&](const QJsonObject& node) { return node.value(QStringLiteral("pid")).toInteger() == pid; }).has_value();
}

bool focusWindow(qint64 pid)
{
    return waitFor(
        [&] {
            if (focusedPid() == pid)
                return true;
            swaymsg({QStringLiteral("[pid=%1] focus").arg(pid)});
            return waitFor([&] { return focusedPid() == pid; }, 0.5);
        },
        10);
}

bool copyToClipboard(const QString& text)
{
    // wl-copy stays behind to serve the text until another owner takes the clipboard.
    QProcess copy;
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    copy.start(QStringLiteral("wl-copy"), {QStringLiteral("--type"), QStringLiteral("text/plain;charset=utf-8"), text});
    if (!copy.waitForFinished(10000) || copy.exitCode() != 0)
        return false;
    return waitFor([&] { return clipboardText() == text; }, 5);
}

std::optional<QString> clipboardText()
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
    if (!paste.waitForFinished(5000)) {
        paste.kill();
        paste.waitForFinished(1000);
        return std::nullopt;
    }
    if (paste.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(paste.readAllStandardOutput());
}

} // namespace tovik::desktop
