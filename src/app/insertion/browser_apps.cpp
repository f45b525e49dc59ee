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
        {QStringLiteral("Slack"), {QStringLiteral("com.tinyspeck.slackmacgap")},
         {QStringLiteral("Slack"), QStringLiteral("slack"), QStringLiteral("com.slack.Slack")}},
        {QStringLiteral("Notion"), {QStringLiteral("notion.id")},
         {QStringLiteral("Notion"), QStringLiteral("notion-app"), QStringLiteral("notion-app-enhanced")}},
        {QStringLiteral("VS Code"), {QStringLiteral("com.microsoft.VSCode")},
         {QStringLiteral("Code"), QStringLiteral("Code - OSS"), QStringLiteral("code"), QStringLiteral("code-oss"),
          QStringLiteral("com.visualstudio.code")}},
        {QStringLiteral("Cursor"), {QStringLiteral("com.todesktop.230313mzl4w4u92")},
         {QStringLiteral("Cursor"), QStringLiteral("cursor")}},
        {QStringLiteral("Discord"), {QStringLiteral("com.hnc.Discord")},
         {QStringLiteral("discord"), QStringLiteral("com.discordapp.Discord")}},
        {QStringLiteral("WhatsApp"), {QStringLiteral("desktop.WhatsApp")}, {}},
        {QStringLiteral("Figma"), {QStringLiteral("com.figma.Desktop")}, {QStringLiteral("figma-linux")}},
        {QStringLiteral("Linear"), {QStringLiteral("com.linear")}, {QStringLiteral("Linear")}},
        {QStringLiteral("Teams"), {QStringLiteral("com.microsoft.teams2")},
         {QStringLiteral("teams-for-linux"), QStringLiteral("com.github.IsmaelMartinez.teams_for_linux")}},
        {QStringLiteral("Obsidian"), {QStringLiteral("md.obsidian")}, {QStringLiteral("obsidian"), QStringLiteral("md.obsidian.Obsidian")}},
        {QStringLiteral("Windsurf"), {QStringLiteral("com.exafunction.windsurf")}, {QStringLiteral("Windsurf"), QStringLiteral("windsurf")}},
        {QStringLiteral("Superhuman"), {QStringLiteral("com.superhuman.electron")}, {}},
    });
    return ids;
}

const QSet<QString>& chromiumBundles()
{
    static const QSet<QString> ids = allIDs({
        {QStringLiteral("Chrome"), {QStringLiteral("com.google.Chrome")}, {QStringLiteral("Google-chrome"), QStringLiteral("google-chrome")}},
        {QStringLiteral("Chrome Canary"), {QStringLiteral("com.google.Chrome.canary")},
         {QStringLiteral("Google-chrome-unstable"), QStringLiteral("Google-chrome-beta")}},
        {QStringLiteral("Brave"), {QStringLiteral("com.brave.Browser")},
         {QStringLiteral("Brave-browser"), QStringLiteral("brave-browser"), QStringLiteral("Brave-browser-beta"),
          QStringLiteral("Brave-browser-nightly")}},
        {QStringLiteral("Arc"), {QStringLiteral("company.thebrowser.Browser")}, {}},
        {QStringLiteral("Edge"), {QStringLiteral("com.microsoft.edgemac")},
         {QStringLiteral("Microsoft-edge"), QStringLiteral("microsoft-edge"), QStringLiteral("Microsoft-edge-beta"),
          QStringLiteral("Microsoft-edge-dev"), QStringLiteral("com.microsoft.Edge")}},
        {QStringLiteral("Vivaldi"), {QStringLiteral("com.vivaldi.Vivaldi")},
         {QStringLiteral("Vivaldi-stable"), QStringLiteral("vivaldi-stable"), QStringLiteral("Vivaldi-snapshot")}},
        {QStringLiteral("Opera"), {QStringLiteral("com.operasoftware.Opera")},
         {QStringLiteral("Opera"), QStringLiteral("opera"), QStringLiteral("com.opera.Opera")}},
        // Linux only: Chromium itself, under the names Debian, Ubuntu and Flatpak give it.
        {QStringLiteral("Chromium"), {},
         {QStringLiteral("Chromium"), QStringLiteral("chromium"), QStringLiteral("Chromium-browser"),
          QStringLiteral("chromium-browser"), QStringLiteral("org.chromium.Chromium")}},
    });
    return ids;
}

bool isBrowserLike(const QString& bundleID)
{
    return electronBundles().contains(bundleID) || chromiumBundles().contains(bundleID);
}

} // namespace tovik::BrowserApps
