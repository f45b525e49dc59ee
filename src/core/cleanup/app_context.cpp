#include "core/cleanup/app_context.h"

#include "core/settings/tovik_settings.h"

#include <QList>
#include <QStringList>
#include <array>

using namespace Qt::StringLiterals;

namespace tovik {

namespace {

using Style = AppContext::Style;

// One application: its macOS bundle identifiers and, beside them, the desktop-file ids
// and WM_CLASS names of the same application on Linux. All lower case.
struct KnownApp {
    Style style;
    QStringList ids;
};

const QList<KnownApp>& knownApps()
{
    static const QList<KnownApp> apps = {
        // chat
        {Style::chat, {u"com.tinyspeck.slackmacgap"_s, u"slack"_s, u"com.slack.slack"_s}},
        {Style::chat, {u"net.whatsapp.whatsapp"_s, u"desktop.whatsapp"_s, u"whatsapp-for-linux"_s,
                       u"com.github.eneshecan.whatsappforlinux"_s}},
        // Messages; here the phone's texts come through KDE Connect or Chatty.
        {Style::chat, {u"com.apple.mobilesms"_s, u"kdeconnect.sms"_s, u"org.kde.kdeconnect.sms"_s,
                       u"kdeconnect-sms"_s, u"sm.puri.chatty"_s, u"chatty"_s}},
        {Style::chat, {u"ru.keepcoder.telegram"_s, u"telegramdesktop"_s, u"org.telegram.desktop"_s,
                       u"telegram-desktop"_s}},
        {Style::chat, {u"com.hnc.discord"_s, u"discord"_s, u"com.discordapp.discord"_s}},
        {Style::chat, {u"com.microsoft.teams"_s, u"com.microsoft.teams2"_s, u"teams-for-linux"_s,
                       u"com.github.ismaelmartinez.teams_for_linux"_s}},
        {Style::chat, {u"com.facebook.archon"_s, u"caprine"_s, u"com.sindresorhus.caprine"_s}},
        {Style::chat, {u"org.whispersystems.signal-desktop"_s, u"signal"_s, u"signal-desktop"_s,
                       u"org.signal.signal"_s}},
        // The desktops' own messengers.
        {Style::chat, {u"element"_s, u"im.riot.riot"_s, u"org.gnome.fractal"_s, u"fractal"_s,
                       u"org.kde.neochat"_s, u"neochat"_s, u"org.gnome.polari"_s, u"polari"_s,
                       u"im.dino.dino"_s, u"dino"_s, u"pidgin"_s}},
        // mail: the Mac's clients (Outlook, Superhuman, Spark and Mimestream have no Linux
        // edition) and the desktops' own
        {Style::email, {u"com.apple.mail"_s}},
        {Style::email, {u"com.microsoft.outlook"_s}},
        {Style::email, {u"com.superhuman.electron"_s}},
        {Style::email, {u"com.readdle.smartemail-mac"_s}},
        {Style::email, {u"com.mimestream.mimestream"_s}},
        {Style::email, {u"org.mozilla.thunderbird"_s, u"thunderbird"_s, u"thunderbird-esr"_s}},
        {Style::email, {u"org.gnome.evolution"_s, u"evolution"_s}},
        {Style::email, {u"org.gnome.geary"_s, u"geary"_s}},
        {Style::email, {u"org.kde.kmail2"_s, u"org.kde.kmail"_s, u"kmail"_s, u"kmail2"_s}},
        {Style::email, {u"claws-mail"_s}},
        {Style::email, {u"mailspring"_s, u"com.getmailspring.mailspring"_s}},
        // code editors and terminals
        {Style::code, {u"com.microsoft.vscode"_s, u"code"_s, u"code-oss"_s, u"code - oss"_s,
                       u"com.visualstudio.code"_s, u"code - insiders"_s, u"code-insiders"_s}},
        {Style::code, {u"com.vscodium"_s, u"vscodium"_s, u"codium"_s, u"com.vscodium.codium"_s}},
        {Style::code, {u"com.todesktop.230313mzl4w4u92"_s, u"cursor"_s}},
        {Style::code, {u"dev.zed.zed"_s, u"zed"_s}},
        // Xcode; here the desktops' IDEs.
        {Style::code, {u"com.apple.dt.xcode"_s, u"org.gnome.builder"_s, u"gnome-builder"_s, u"qtcreator"_s,
                       u"org.qt-project.qtcreator"_s, u"kdevelop"_s, u"org.kde.kdevelop"_s}},
        {Style::code, {u"com.apple.terminal"_s, u"org.gnome.terminal"_s, u"gnome-terminal"_s,
                       u"gnome-terminal-server"_s, u"org.gnome.console"_s, u"kgx"_s, u"org.kde.konsole"_s,
                       u"konsole"_s, u"xterm"_s, u"uxterm"_s, u"xfce4-terminal"_s, u"mate-terminal"_s,
                       u"lxterminal"_s, u"qterminal"_s, u"com.gexperts.tilix"_s, u"tilix"_s, u"terminator"_s,
                       u"urxvt"_s, u"rxvt"_s, u"st-256color"_s, u"foot"_s, u"org.codeberg.dnkl.foot"_s,
                       u"org.gnome.ptyxis"_s, u"ptyxis"_s, u"io.elementary.terminal"_s, u"com.raggesilver.blackbox"_s,
                       u"blackbox"_s}},
        {Style::code, {u"com.googlecode.iterm2"_s}},
        {Style::code, {u"dev.warp.warp-stable"_s, u"dev.warp.warp"_s, u"warp"_s, u"warp-terminal"_s}},
        {Style::code, {u"com.mitchellh.ghostty"_s, u"ghostty"_s}},
        {Style::code, {u"com.exafunction.windsurf"_s, u"windsurf"_s}},
        // documents
        // Notes; here the desktops' note keepers.
        {Style::document, {u"com.apple.notes"_s, u"org.gnome.notes"_s, u"bijiben"_s, u"org.kde.knotes"_s,
                           u"knotes"_s, u"joplin"_s, u"net.cozic.joplin_desktop"_s}},
        {Style::document, {u"notion.id"_s, u"notion"_s, u"notion-app"_s, u"notion-app-enhanced"_s}},
        // Word and Pages; here LibreOffice Writer and AbiWord.
        {Style::document, {u"com.microsoft.word"_s, u"libreoffice-writer"_s, u"org.libreoffice.libreoffice.writer"_s,
                           u"abiword"_s, u"com.abisource.abiword"_s}},
        {Style::document, {u"com.apple.iwork.pages"_s}},
        {Style::document, {u"md.obsidian"_s, u"obsidian"_s, u"md.obsidian.obsidian"_s}},
        {Style::document, {u"com.craft.craft"_s}},
    };
    return apps;
}

// JetBrains IDEs: "com.jetbrains.pycharm" on macOS, "jetbrains-pycharm" as WM_CLASS.
const std::array<QString, 2> codePrefixes = {u"com.jetbrains."_s, u"jetbrains-"_s};

// Window-title words, tried in this order after the identifier lists.
struct TitleRule {
    Style style;
    QStringList words;
};

const QList<TitleRule>& titleRules()
{
    static const QList<TitleRule> rules = {
        {Style::email, {u"gmail"_s, u"outlook"_s, u"inbox"_s}},
        {Style::chat, {u"slack"_s, u"whatsapp"_s, u"discord"_s, u"messenger"_s}},
        {Style::document, {u"google docs"_s, u"notion"_s}},
    };
    return rules;
}

struct StyleText {
    Style style;
    QString raw;
    QString hint;
};

const QList<StyleText>& styleTexts()
{
    static const QList<StyleText> texts = {
        {Style::chat, u"chat"_s,
         u"casual chat: keep it short and conversational; no trailing period on a one-line message; "
         "no greetings or sign-offs added"_s},
        {Style::email, u"email"_s,
         u"email: full sentences and normal punctuation; keep paragraph breaks the speaker made"_s},
        {Style::code, u"code"_s,
         u"code editor or terminal: preserve identifiers, commands, file names and symbols exactly; "
         "no prose formatting, no trailing period, no capitalization of code"_s},
        {Style::document, u"document"_s, u"document: full sentences, proper paragraphs"_s},
        {Style::neutral, u"neutral"_s, u"neutral: normal punctuation and casing"_s},
    };
    return texts;
}

const StyleText& textOf(Style style)
{
    for (const auto& entry : styleTexts())
        if (entry.style == style)
            return entry;
    return styleTexts().last();
}

} // namespace

Style AppContext::style() const
{
    const QString id = bundleID.value_or(QString()).toLower();
    const QString title = windowTitle.value_or(QString()).toLower();
    // The lists keep the order chat, mail, code, document, so an identifier decides first.
    for (const Style wanted : {Style::chat, Style::email, Style::code, Style::document}) {
        for (const auto& app : knownApps())
            if (app.style == wanted && app.ids.contains(id))
                return wanted;
        if (wanted == Style::code)
            for (const auto& prefix : codePrefixes)
                if (id.startsWith(prefix))
                    return Style::code;
    }
    for (const auto& rule : titleRules())
        for (const auto& word : rule.words)
            if (title.contains(word))
                return rule.style;
    return Style::neutral;
}

QString AppContext::rawValue(Style style)
{
    return textOf(style).raw;
}

std::optional<AppContext::Style> AppContext::styleFromRaw(const QString& raw)
{
    for (const auto& entry : styleTexts())
        if (entry.raw == raw)
            return entry.style;
    return std::nullopt;
}

QString AppContext::hint(Style style)
{
    return textOf(style).hint;
}

bool AppContext::isCasual(Style style)
{
    return style == Style::chat || style == Style::code;
}

std::optional<AppContext> AppContext::forAI(const std::optional<AppContext>& context)
{
    return TovikSettings::contextAwareness() ? context : std::nullopt;
}

namespace {

const QString bundleIDKey = u"bundleID"_s;
const QString appNameKey = u"appName"_s;
const QString windowTitleKey = u"windowTitle"_s;

void putOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

// False when the key is present with something other than a string.
bool takeOptional(const QJsonObject& object, const QString& key, std::optional<QString>& into)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

} // namespace

QJsonObject toJson(const AppContext& context)
{
    QJsonObject object;
    putOptional(object, bundleIDKey, context.bundleID);
    putOptional(object, appNameKey, context.appName);
    putOptional(object, windowTitleKey, context.windowTitle);
    return object;
}

std::optional<AppContext> appContextFromJson(const QJsonObject& object)
{
    AppContext context;
    if (!takeOptional(object, bundleIDKey, context.bundleID) || !takeOptional(object, appNameKey, context.appName)
        || !takeOptional(object, windowTitleKey, context.windowTitle))
        return std::nullopt;
    return context;
}

} // namespace tovik
