#include "app/practice/first_run_use.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace tovik::FirstRunUses {

namespace {

struct Row {
    FirstRunUse use;
    const char16_t* raw;
};

// clang-format off
const Row kRows[] = {
    {FirstRunUse::message, u"Write a message"},
    {FirstRunUse::email,   u"Draft an email"},
    {FirstRunUse::ai,      u"Chat with AI"},
    {FirstRunUse::note,    u"Take a note"},
    {FirstRunUse::command, u"Change some text with Command Mode"},
};
// clang-format on

QStringList ids(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* id : list)
        out << QString::fromLatin1(id);
    return out;
}

} // namespace

const QList<FirstRunUse>& allCases()
{
    static const QList<FirstRunUse> all{FirstRunUse::message, FirstRunUse::email, FirstRunUse::ai, FirstRunUse::note,
                                        FirstRunUse::command};
    return all;
}

QString rawValue(FirstRunUse use)
{
    return QString::fromUtf16(kRows[int(use)].raw);
}

std::optional<FirstRunUse> fromRawValue(const QString& raw)
{
    for (const Row& r : kRows)
        if (raw == QString::fromUtf16(r.raw))
            return r.use;
    return std::nullopt;
}

Destination destination(FirstRunUse use)
{
    switch (use) {
    case FirstRunUse::message:
        // Messages has no counterpart here; WhatsApp (net.whatsapp.WhatsApp), Slack (com.tinyspeck.slackmacgap).
        return {ids({"com.github.eneshecan.WhatsAppForLinux", "whatsapp-for-linux", "com.slack.Slack", "slack"}), std::nullopt};
    case FirstRunUse::email:
        return {{}, QUrl(QStringLiteral("mailto:"))};
    case FirstRunUse::ai:
        // Claude (com.anthropic.claudefordesktop); ChatGPT (com.openai.chat) has no desktop build here.
        return {ids({"claude-desktop", "com.anthropic.claude"}), QUrl(QStringLiteral("https://claude.ai/new"))};
    case FirstRunUse::note:
        // Notes (com.apple.Notes).
        return {ids({"org.gnome.Notes", "gnote", "org.gnome.Gnote"}), std::nullopt};
    case FirstRunUse::command:
        break;
    }
    // Notes, then TextEdit (com.apple.TextEdit): the desktop's text editors.
    return {ids({"org.gnome.Notes", "gnote", "org.gnome.Gnote", "org.gnome.TextEditor", "org.gnome.gedit", "org.xfce.mousepad",
                 "mousepad", "org.kde.kate", "org.kde.kwrite", "xed", "pluma"}),
            std::nullopt};
}

Desktop systemDesktop()
{
    Desktop desktop;
    desktop.find = [](const QString& id) -> std::optional<QString> {
        const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id + QStringLiteral(".desktop"));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    desktop.launch = [](const QString& path) {
        return QProcess::startDetached(QStringLiteral("gio"), {QStringLiteral("launch"), path});
    };
    desktop.open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return desktop;
}

bool tryUse(FirstRunUse use, const Desktop& desktop)
{
    const Destination where = destination(use);
    for (const QString& id : where.applications)
        if (const std::optional<QString> path = desktop.find(id))
            return desktop.launch(*path);
    return where.url && desktop.open(*where.url);
}

QString nothingOpened(FirstRunUse use)
{
    switch (use) {
    case FirstRunUse::message:
        return QStringLiteral("No messaging app is installed: try Tovik in any app you write in.");
    case FirstRunUse::email:
        return QStringLiteral("No mail app opened: try Tovik in any app you write in.");
    case FirstRunUse::ai:
        return QStringLiteral("No browser opened: try Tovik in any app you write in.");
    case FirstRunUse::note:
        return QStringLiteral("No notes app is installed: try Tovik in any app you write in.");
    case FirstRunUse::command:
        break;
    }
    return QStringLiteral("No text editor is installed: try Tovik in any app you write in.");
}

} // namespace tovik::FirstRunUses
