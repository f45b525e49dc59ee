#include "app/shell/launch_options.h"

#include "app/cli/command_line_tools.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace tovik {

namespace {

QString capitalised(const QString& text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = !c.isLetterOrNumber();
    }
    return out;
}

constexpr std::array settingsPages{SettingsPage::general, SettingsPage::pill,    SettingsPage::feel,
                                   SettingsPage::account, SettingsPage::privacy, SettingsPage::developer};

// The options Qt's application object and its X11 and Wayland platforms take for themselves,
// and whether the argument after one is its value.
struct QtOption {
    const char* name; // with one dash
    bool value;
};
constexpr QtOption qtOptions[] = {
    {"-platform", true},   {"-platformpluginpath", true}, {"-platformtheme", true}, {"-plugin", true},
    {"-qwindowgeometry", true}, {"-geometry", true},     {"-qwindowtitle", true},   {"-title", true},
    {"-qwindowicon", true}, {"-icon", true},              {"-session", true},        {"-display", true},
    {"-name", true},       {"-style", true},              {"-stylesheet", true},     {"-qmljsdebugger", true},
    {"-reverse", false},   {"-testability", false},       {"-sync", false},          {"-widgetcount", false},
};
// Options Qt also takes as one argument, their value after "=".
constexpr const char* qtJoinedOptions[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

} // namespace

QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList out = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Qt reads "--platform" as "-platform".
        const QString& argument = arguments.at(i);
        const QString option = argument.startsWith(QStringLiteral("--")) ? argument.mid(1) : argument;
        const auto named = std::find_if(std::begin(qtOptions), std::end(qtOptions),
                                        [&](const QtOption& o) { return option == QLatin1String(o.name); });
        if (named != std::end(qtOptions)) {
            if (named->value)
                ++i;
            continue;
        }
        if (std::any_of(std::begin(qtJoinedOptions), std::end(qtJoinedOptions),
                        [&](const char* prefix) { return option.startsWith(QLatin1String(prefix)); }))
            continue;
        out.append(argument);
    }
    return out;
}

LaunchOptions LaunchOptions::parse(const QStringList& arguments)
{
    LaunchOptions options;
    const QStringList args = arguments.mid(1);
    options.afterUpdate = args.contains(QStringLiteral("--after-update"));
    options.showWindow = args.contains(QStringLiteral("--show-window"));
    options.onboarding = args.contains(QStringLiteral("--onboarding"));
    options.voice = args.contains(QStringLiteral("--voice"));
    options.reveal = args.contains(QStringLiteral("--reveal"));
    options.launchedAtLogin = args.contains(QStringLiteral("--launched-at-login"));
    const qsizetype sectionAt = args.indexOf(QStringLiteral("--section"));
    if (sectionAt >= 0 && sectionAt + 1 < args.size()) {
        options.section = args.at(sectionAt + 1);
        if (*options.section == u"settings" && sectionAt + 2 < args.size())
            options.settingsPage = args.at(sectionAt + 2);
    }
    // Every argument is a link, a known switch or the value of one; anything else is an error.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& argument = args.at(i);
        if (argument.startsWith(QStringLiteral("tovik:"), Qt::CaseInsensitive)) {
            options.links.append(argument);
            continue;
        }
        if (argument == u"--section") {
            // Its name, and after "settings" the page.
            if (i + 1 < args.size() && args.at(i + 1) == u"settings" && i + 2 < args.size())
                ++i;
            ++i;
            continue;
        }
        if (switchesWithValue().contains(argument)) {
            ++i;
            continue;
        }
        if (knownSwitches().contains(argument))
            continue;
        options.unknown.append(argument);
    }
    return options;
}

SectionRequest sectionRequest(const QString& name, const std::optional<QString>& page)
{
    if (name == u"settings") {
        const QString wanted = page.value_or(QString());
        for (SettingsPage candidate : settingsPages)
            if (settingsPageTitle(candidate).toLower().startsWith(wanted))
                return {std::nullopt, candidate};
        return {std::nullopt, SettingsPage::general};
    }
    return {MainSections::fromRawValue(capitalised(name)), std::nullopt};
}

QString unknownSwitchMessage(const QString& argument)
{
    QString shown = argument;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = u'?'; // a terminal never gets control characters from an argument
    const QString what = argument.startsWith(u'-') ? QStringLiteral("unknown switch") : QStringLiteral("unexpected argument");
    return QStringLiteral("tovik: %1 \"%2\" (tovik --help lists the switches)").arg(what, shown);
}

QStringList LaunchOptions::sectionArguments() const
{
    if (!section)
        return {};
    QStringList out{QStringLiteral("--section"), *section};
    if (settingsPage)
        out.append(*settingsPage);
    if (voice)
        out.append(QStringLiteral("--voice"));
    if (reveal)
        out.append(QStringLiteral("--reveal"));
    return out;
}

} // namespace tovik
