#include "wayland_clipboard.h"

#include "desktop_run.h"

#include <QProcess>

namespace tovik::desktop {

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
