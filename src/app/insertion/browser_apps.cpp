#include "app/insertion/browser_apps.h"

#include <QList>
#include <QStringList>

namespace tovik::BrowserApps {

namespace {
struct App {
    QString name;
    QStringList macBundleIDs;
    QStringList linuxIDs;
};

QSet<QString> allIDs(const QList<App>& apps)
{
    QSet<QString> ids;
    for (const App& app : apps) {
        for (const QString& id : app.macBundleIDs)
            ids.insert(id);
        for (const QString& id : app.linuxIDs)
            ids.insert(id);
    }
    return ids;
}
} // namespace

const QSet<QString>& electronBundles()
{
    static const QSet<QString> ids = allIDs({
        {QStringLiteral("Slack"), {QStringLiteral("com.tinyspeck.slackmacgap")}, {QStringLiteral("Slack")}},
        {QStringLiteral("Notion"), {QStringLiteral("notion.id")}, {QStringLiteral("Notion")}},
        {QStringLiteral("VS Code"), {QStringLiteral("com.microsoft.VSCode")}, {QStringLiteral("Code")}},
        {QStringLiteral("Cursor"), {QStringLiteral("com.todesktop.230313mzl4w4u92")}, {QStringLiteral("Cursor")}},
        {QStringLiteral("Discord"), {QStringLiteral("com.hnc.Discord")}, {QStringLiteral("discord")}},
        {QStringLiteral("WhatsApp"), {QStringLiteral("desktop.WhatsApp")}, {}},
        {QStringLiteral("Figma"), {QStringLiteral("com.figma.Desktop")}, {QStringLiteral("figma-linux")}},
        {QStringLiteral("Linear"), {QStringLiteral("com.linear")}, {QStringLiteral("Linear")}},
        {QStringLiteral("Teams"), {QStringLiteral("com.microsoft.teams2")}, {QStringLiteral("teams-for-linux")}},
        {QStringLiteral("Obsidian"), {QStringLiteral("md.obsidian")}, {QStringLiteral("obsidian")}},
        {QStringLiteral("Windsurf"), {QStringLiteral("com.exafunction.windsurf")}, {QStringLiteral("Windsurf")}},
        {QStringLiteral("Superhuman"), {QStringLiteral("com.superhuman.electron")}, {}},
    });
    return ids;
}

const QSet<QString>& chromiumBundles()
{
    static const QSet<QString> ids = allIDs({
        {QStringLiteral("Chrome"), {QStringLiteral("com.google.Chrome")}, {QStringLiteral("Google-chrome")}},
        {QStringLiteral("Chrome Canary"), {QStringLiteral("com.google.Chrome.canary")},
         {QStringLiteral("Google-chrome-unstable"), QStringLiteral("Google-chrome-beta")}},
        {QStringLiteral("Brave"), {QStringLiteral("com.brave.Browser")}, {QStringLiteral("Brave-browser")}},
        {QStringLiteral("Arc"), {QStringLiteral("company.thebrowser.Browser")}, {}},
        {QStringLiteral("Edge"), {QStringLiteral("com.microsoft.edgemac")}, {QStringLiteral("Microsoft-edge")}},
        {QStringLiteral("Vivaldi"), {QStringLiteral("com.vivaldi.Vivaldi")}, {QStringLiteral("Vivaldi-stable")}},
        {QStringLiteral("Opera"), {QStringLiteral("com.operasoftware.Opera")}, {QStringLiteral("Opera")}},
        {QStringLiteral("Chromium"), {}, {QStringLiteral("Chromium"), QStringLiteral("chromium")}},
    });
    return ids;
}

bool isBrowserLike(const QString& bundleID)
{
    return electronBundles().contains(bundleID) || chromiumBundles().contains(bundleID);
}

} // namespace tovik::BrowserApps
