#include "core/insights/app_category.h"

#include "core/insights/record_digest.h"
#include "core/insights/word_rules.h"

#include <algorithm>
#include <array>
#include <map>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;
using C = AppCategory;

struct CategoryName {
    AppCategory category;
    QString raw, label;
};

const std::array<CategoryName, 6>& names()
{
    static const std::array<CategoryName, 6> table{{{C::messages, u"messages"_s, u"Messages"_s},
                                                    {C::email, u"email"_s, u"Emails"_s},
                                                    {C::aiChats, u"aiChats"_s, u"AI chats"_s},
                                                    {C::code, u"code"_s, u"Code"_s},
                                                    {C::notes, u"notes"_s, u"Notes and docs"_s},
                                                    {C::other, u"other"_s, u"Other"_s}}};
    return table;
}

struct BundleList {
    AppCategory category;
    QStringList mac;
    QStringList linux; // WM_CLASS names and desktop-file ids of the same apps
};

const QList<BundleList>& bundleLists()
{
    static const QList<BundleList> lists{
        {C::messages,
         {u"com.tinyspeck.slackmacgap"_s, u"net.whatsapp.WhatsApp"_s, u"desktop.WhatsApp"_s, u"com.apple.MobileSMS"_s,
          u"com.apple.iChat"_s, u"ru.keepcoder.Telegram"_s, u"org.telegram.desktop"_s, u"com.hnc.Discord"_s,
          u"com.microsoft.teams"_s, u"com.microsoft.teams2"_s, u"org.whispersystems.signal-desktop"_s,
          u"com.facebook.archon"_s, u"com.facebook.archon.developerID"_s, u"com.skype.skype"_s, u"us.zoom.xos"_s,
          u"com.google.Chat"_s, u"com.linkedin.LinkedIn"_s},
         {u"Slack"_s, u"slack"_s, u"com.slack.Slack"_s, u"TelegramDesktop"_s, u"discord"_s, u"com.discordapp.Discord"_s,
          u"Signal"_s, u"signal"_s, u"Skype"_s, u"zoom"_s, u"us.zoom.Zoom"_s}},
        {C::email,
         {u"com.apple.mail"_s, u"com.microsoft.Outlook"_s, u"com.superhuman.electron"_s, u"com.readdle.smartemail-Mac"_s,
          u"com.readdle.SparkDesktop"_s, u"it.bloop.airmail2"_s, u"com.mimestream.Mimestream"_s,
          u"com.freron.MailMate"_s, u"org.mozilla.thunderbird"_s, u"com.postbox-inc.postbox"_s, u"com.hey.app"_s},
         {u"thunderbird"_s, u"Thunderbird"_s, u"org.mozilla.Thunderbird"_s}},
        {C::aiChats,
         {u"com.openai.chat"_s, u"com.anthropic.claudefordesktop"_s, u"ai.perplexity.mac"_s, u"com.perplexity.mac"_s,
          u"com.google.GeminiMacOS"_s, u"com.microsoft.copilot"_s, u"ai.mistral.lechat"_s},
         {}},
        {C::code,
         {u"com.todesktop.230313mzl4w4u92"_s, u"com.microsoft.VSCode"_s, u"com.microsoft.VSCodeInsiders"_s,
          u"com.vscodium"_s, u"com.apple.dt.Xcode"_s, u"com.apple.Terminal"_s, u"com.googlecode.iterm2"_s,
          u"dev.warp.Warp-Stable"_s, u"dev.zed.Zed"_s, u"com.exafunction.windsurf"_s, u"com.mitchellh.ghostty"_s,
          u"co.zeit.hyper"_s, u"com.sublimetext.4"_s, u"com.sublimetext.3"_s, u"com.panic.Nova"_s,
          u"com.github.GitHubClient"_s, u"com.google.android.studio"_s, u"net.kovidgoyal.kitty"_s, u"io.alacritty"_s},
         {u"Cursor"_s, u"cursor"_s, u"Code"_s, u"code"_s, u"code-insiders"_s, u"com.visualstudio.code"_s,
          u"VSCodium"_s, u"com.vscodium.codium"_s, u"Gnome-terminal"_s, u"org.gnome.Terminal"_s, u"dev.warp.Warp"_s,
          u"Zed"_s, u"Windsurf"_s, u"ghostty"_s, u"Hyper"_s, u"Sublime_text"_s, u"GitHub Desktop"_s,
          u"jetbrains-studio"_s, u"kitty"_s, u"Alacritty"_s}},
        {C::notes,
         {u"com.apple.Notes"_s, u"notion.id"_s, u"com.apple.iWork.Pages"_s, u"com.microsoft.Word"_s, u"md.obsidian"_s,
          u"net.shinyfrog.bear"_s, u"com.lukilabs.lukiapp"_s, u"com.evernote.Evernote"_s, u"com.apple.reminders"_s,
          u"com.apple.TextEdit"_s, u"com.agiletortoise.Drafts-OSX"_s, u"com.culturedcode.ThingsMac"_s,
          u"com.ulyssesapp.mac"_s, u"com.apple.iWork.Keynote"_s, u"com.microsoft.Powerpoint"_s, u"com.apple.freeform"_s,
          u"com.microsoft.onenote.mac"_s, u"com.apple.Stickies"_s},
         {u"obsidian"_s, u"md.obsidian.Obsidian"_s, u"Gnome-text-editor"_s, u"org.gnome.TextEditor"_s}},
    };
    return lists;
}

} // namespace

const QList<AppCategory>& AppCategories::allCases()
{
    static const QList<AppCategory> all{C::messages, C::email, C::aiChats, C::code, C::notes, C::other};
    return all;
}

QString AppCategories::rawValue(AppCategory category)
{
    return names()[size_t(category)].raw;
}

std::optional<AppCategory> AppCategories::fromRawValue(const QString& text)
{
    for (const CategoryName& name : names())
        if (name.raw == text)
            return name.category;
    return std::nullopt;
}

QString AppCategories::label(AppCategory category)
{
    return names()[size_t(category)].label;
}

const QHash<QString, AppCategory>& AppCategories::bundles()
{
    static const QHash<QString, AppCategory> table = [] {
        QHash<QString, AppCategory> result;
        for (const BundleList& list : bundleLists())
            for (const QStringList* ids : {&list.mac, &list.linux})
                for (const QString& id : *ids)
                    result.insert(id, list.category);
        return result;
    }();
    return table;
}

const QSet<QString>& AppCategories::browsers()
{
    static const QSet<QString> table{
        u"com.apple.Safari"_s, u"com.google.Chrome"_s, u"company.thebrowser.Browser"_s, u"com.brave.Browser"_s,
        u"org.mozilla.firefox"_s, u"com.microsoft.edgemac"_s, u"com.operasoftware.Opera"_s, u"com.vivaldi.Vivaldi"_s,
        u"app.zen-browser.zen"_s, u"com.google.Chrome.canary"_s, u"com.apple.SafariTechnologyPreview"_s,
        u"company.thebrowser.dia"_s,
        // The same browsers on Linux.
        u"firefox"_s, u"Firefox"_s, u"firefox-esr"_s, u"Google-chrome"_s, u"google-chrome"_s,
        u"Google-chrome-unstable"_s, u"Chromium"_s, u"chromium"_s, u"Chromium-browser"_s, u"chromium-browser"_s,
        u"org.chromium.Chromium"_s, u"Brave-browser"_s, u"Microsoft-edge"_s,
        u"com.microsoft.Edge"_s, u"Opera"_s, u"Vivaldi-stable"_s, u"zen"_s, u"io.github.zen_browser.zen"_s};
    return table;
}

const QList<std::pair<AppCategory, QStringList>>& AppCategories::keywords()
{
    static const QList<std::pair<AppCategory, QStringList>> table{
        {C::aiChats,
         {u"chatgpt"_s, u"claude"_s, u"gemini"_s, u"perplexity"_s, u"copilot"_s, u"mistral"_s, u"le chat"_s, u"grok"_s}},
        {C::email, {u"gmail"_s, u"outlook"_s, u"inbox"_s, u"superhuman"_s, u"mail"_s, u"spark"_s, u"proton"_s}},
        {C::messages,
         {u"slack"_s, u"whatsapp"_s, u"messenger"_s, u"messages"_s, u"telegram"_s, u"discord"_s, u"teams"_s,
          u"signal"_s, u"linkedin"_s}},
        {C::code,
         {u"github"_s, u"gitlab"_s, u"stack overflow"_s, u"replit"_s, u"codesandbox"_s, u"terminal"_s, u"cursor"_s,
          u"xcode"_s, u"iterm"_s, u"warp"_s, u"windsurf"_s, u"visual studio"_s, u"vscode"_s, u"zed"_s, u"ghostty"_s}},
        {C::notes,
         {u"google docs"_s, u"docs"_s, u"notion"_s, u"notes"_s, u"confluence"_s, u"obsidian"_s, u"bear"_s, u"pages"_s,
          u"word"_s, u"evernote"_s, u"craft"_s, u"dropbox paper"_s, u"quip"_s, u"coda"_s}},
    };
    return table;
}

std::optional<AppCategory> AppCategories::match(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Each other character becomes one space, so a keyword matches only as whole words.
    QString padded(u' ');
    for (const char32_t c : text.toUcs4())
        padded += QChar::isLetterOrNumber(c) ? QString::fromUcs4(&c, 1) : QString(u' ');
    padded += u' ';
    for (const auto& [category, words] : keywords())
        for (const QString& word : words)
            if (padded.contains(u' ' + word + u' '))
                return category;
    return std::nullopt;
}

AppCategory AppCategories::of(const std::optional<QString>& bundleID, const std::optional<QString>& appName,
                              const std::optional<QString>& windowTitle)
{
    if (bundleID) {
        if (const auto it = bundles().constFind(*bundleID); it != bundles().constEnd())
            return *it;
        if (bundleID->startsWith(u"com.jetbrains."_s) || bundleID->startsWith(u"jetbrains-"_s))
            return C::code;
        if (browsers().contains(*bundleID))
            return match(windowTitle.value_or(QString()).toLower()).value_or(C::other);
    }
    return match(appName.value_or(QString()).toLower()).value_or(C::other);
}

QList<CategoryShare> InsightsEngine::categories(const QList<DictationRecord>& records)
{
    const HistoryDigest digest(records);
    return categories(everyOf(digest));
}

QList<CategoryShare> InsightsEngine::categories(const QList<const RecordDigest*>& records)
{
    QList<CategoryShare> totals;
    for (const AppCategory category : AppCategories::allCases())
        totals.append(CategoryShare{category, 0, 0, 0});
    long long total = 0;
    // The rows of one read share their app's strings: the category is found once per app.
    std::map<std::array<const void*, 3>, AppCategory> known;
    const auto key = [](const std::optional<QString>& text) -> const void* { return text ? text->constData() : nullptr; };
    for (const RecordDigest* d : records) {
        const InsightsRow& record = *d->row;
        const std::array<const void*, 3> app{key(record.appBundleID), key(record.appName), key(record.windowTitle)};
        auto found = known.find(app);
        if (found == known.end())
            found = known.emplace(app, AppCategories::of(record.appBundleID, record.appName, record.windowTitle)).first;
        CategoryShare& entry = totals[qsizetype(found->second)];
        const int words = d->words;
        entry.words += words;
        entry.dictations += 1;
        total += words;
    }
    if (total < 1)
        return {};
    QList<CategoryShare> result;
    for (CategoryShare& entry : totals) {
        if (entry.dictations == 0)
            continue;
        entry.share = double(entry.words) / double(total);
        result.append(entry);
    }
    std::stable_sort(result.begin(), result.end(), [](const CategoryShare& a, const CategoryShare& b) {
        if ((a.category == C::other) != (b.category == C::other))
            return b.category == C::other;
        if (a.words != b.words)
            return a.words > b.words;
        return AppCategories::rawValue(a.category) < AppCategories::rawValue(b.category);
    });
    return result;
}

} // namespace tovik
