#include "app/cli/command_line_tools.h"
#include "app/shell/launch_options.h"
#include "app/shell/later_launch.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

QStringList words(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out.append(QString::fromUtf8(a));
    return out;
}

QStringList args(std::initializer_list<const char*> list)
{
    return QStringList{QStringLiteral("/usr/bin/tovik")} + words(list);
}

TEST(ToolSwitches, TheFirstRowPresentWinsInTheTablesOrder)
{
    struct Case {
        QStringList arguments;
        std::optional<QString> tool;
    };
    const std::vector<Case> cases{
        {args({"--click-test", "--render-home", "out"}), QStringLiteral("--render-home")},
        {args({"--render-history", "x", "--export-data", "y"}), QStringLiteral("--export-data")},
        {args({"--update-test-report", "/tmp/r"}), QStringLiteral("--update-test-report")},
        {args({"--pill-loop", "a", "--snapshots", "b"}), QStringLiteral("--snapshots")},
        {args({"--render-home", "a", "--screen-probe"}), QStringLiteral("--screen-probe")},
        {args({"--render-home", "a", "--version"}), QStringLiteral("--version")},
        {args({"--section", "history"}), std::nullopt},
        // Only whole arguments count, and the program's own path is no switch.
        {args({"--render-homes", "a", "--export-data=b"}), std::nullopt},
        {QStringList{QStringLiteral("--click-test")}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosenTool(c.arguments), c.tool) << c.arguments.join(u' ').toStdString();
    const QStringList& order = toolSwitches();
    EXPECT_LT(order.indexOf(QStringLiteral("--analyze-voice")), order.indexOf(QStringLiteral("--switch-bench")));
    EXPECT_LT(order.indexOf(QStringLiteral("--render-history")), order.indexOf(QStringLiteral("--update-test")));
    EXPECT_LT(order.indexOf(QStringLiteral("--render-seals")), order.indexOf(QStringLiteral("--pill-loop")));
}

TEST(LaunchOptions, ReadsTheLaunchSwitchesTheirValuesAndLinks)
{
    const LaunchOptions o = LaunchOptions::parse(
        args({"--after-update", "--show-window", "--section", "settings", "pill", "--voice", "tovik://invite?c=AB12"}));
    EXPECT_TRUE(o.afterUpdate);
    EXPECT_TRUE(o.showWindow);
    EXPECT_TRUE(o.voice);
    EXPECT_FALSE(o.reveal);
    EXPECT_FALSE(o.onboarding);
    EXPECT_FALSE(o.launchedAtLogin);
    EXPECT_EQ(o.section, QStringLiteral("settings"));
    EXPECT_EQ(o.settingsPage, QStringLiteral("pill"));
    EXPECT_EQ(o.links, QStringList{QStringLiteral("tovik://invite?c=AB12")});
    EXPECT_TRUE(o.unknown.isEmpty());

    // "--section" as the last argument is ignored; its value is never taken for a switch.
    EXPECT_FALSE(LaunchOptions::parse(args({"--launched-at-login", "--section"})).section);
    EXPECT_TRUE(LaunchOptions::parse(args({"--launched-at-login"})).launchedAtLogin);
    EXPECT_TRUE(LaunchOptions::parse(args({"--section", "--weird"})).unknown.isEmpty());
}

TEST(LaunchOptions, EveryArgumentThatIsNoSwitchNorAValueIsNamed)
{
    struct Case {
        QStringList arguments;
        QStringList unknown;
    };
    const std::vector<Case> cases{
        {args({"--sectoin", "history", "--render-nothing", "--quit", "plain"}), words({"--sectoin", "history", "--render-nothing", "plain"})},
        {args({"-v", "--verbose"}), words({"-v", "--verbose"})},
        // The values of switches are no arguments of their own.
        {args({"--section", "settings", "pill", "--voice", "--reveal"}), {}},
        {args({"--section", "history", "history"}), words({"history"})},
        {args({"--delay", "2", "--label", "x", "--pid", "7"}), {}},
        {args({"tovik://invite?c=AB12", "-"}), words({"-"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchOptions::parse(c.arguments).unknown, c.unknown) << c.arguments.join(u' ').toStdString();
    EXPECT_FALSE(LaunchOptions::parse(args({"--sectoin", "history"})).section);
    EXPECT_EQ(unknownSwitchMessage(QStringLiteral("--bad\x1b[2J")),
              QStringLiteral("tovik: unknown switch \"--bad?[2J\" (tovik --help lists the switches)"));
    EXPECT_EQ(unknownSwitchMessage(QStringLiteral("history")),
              QStringLiteral("tovik: unexpected argument \"history\" (tovik --help lists the switches)"));
}

// Qt's own options are taken out as Qt takes them (with their values, one dash or two), so the
// rest is judged before Qt starts; the rest keeps its order.
TEST(LaunchOptions, QtsOwnOptionsAreLeftToQt)
{
    struct Case {
        QStringList arguments;
        QStringList left;
    };
    const std::vector<Case> cases{
        {args({"-platform", "offscreen", "--section", "home"}), args({"--section", "home"})},
        {args({"--display", ":1", "help"}), args({"help"})},
        {args({"-style=Fusion", "--stylesheet", "a.qss", "-reverse", "--frobnicate"}), args({"--frobnicate"})},
        {args({"-name", "tovik", "-sync", "tovik://invite?c=AB12"}), args({"tovik://invite?c=AB12"})},
        // Names that only begin like Qt's are no options of Qt's.
        {args({"-platformx", "--styles", "-reversed"}), args({"-platformx", "--styles", "-reversed"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withoutQtOptions(c.arguments), c.left) << c.arguments.join(u' ').toStdString();
}

TEST(LaunchOptions, ASectionIsHandedOverWithItsValuesAndSwitches)
{
    EXPECT_EQ(LaunchOptions::parse(args({"--voice", "--section", "settings", "pill", "--launched-at-login"})).sectionArguments(),
              words({"--section", "settings", "pill", "--voice"}));
    EXPECT_TRUE(LaunchOptions::parse(args({"--voice", "tovik://x"})).sectionArguments().isEmpty());
    const LaunchOptions back = LaunchOptions::parse(QStringList{QString()}
                                                    + LaunchOptions::parse(args({"--section", "insights", "--reveal"})).sectionArguments());
    EXPECT_EQ(back.section, QStringLiteral("insights"));
    EXPECT_TRUE(back.reveal);
    EXPECT_TRUE(back.unknown.isEmpty());
}

// What a launch hands to the copy that runs: only one by hand asks for the window; at login,
// after an update, with links or with a section (which opens the window itself) it does not.
TEST(LaunchOptions, OnlyALaunchByHandAsksTheRunningCopyForItsWindow)
{
    struct Case {
        const char* name;
        QStringList arguments;
        double uptime;
        bool showWindow;
        QStringList links, handed;
    };
    const QString link = QStringLiteral("tovik://auth?code=1");
    const std::vector<Case> cases{
        {"by hand", args({"--show-window"}), 3600, true, {}, {}},
        {"plain", args({}), 3600, true, {}, {}},
        {"by the autostart entry", args({"--launched-at-login"}), 3600, false, {}, {}},
        {"soon after boot", args({}), 60, false, {}, {}},
        {"after an update", args({"--after-update", "--show-window"}), 3600, false, {}, {}},
        {"with a link", args({"tovik://auth?code=1"}), 3600, false, {link}, {}},
        {"with a section", args({"--section", "history"}), 3600, false, {}, words({"--section", "history"})},
    };
    for (const Case& c : cases) {
        const HandedLaunch handed = handedLaunch(LaunchOptions::parse(c.arguments), c.uptime);
        EXPECT_EQ(handed.showWindow, c.showWindow) << c.name;
        EXPECT_EQ(handed.links, c.links) << c.name;
        EXPECT_EQ(handed.arguments, c.handed) << c.name;
    }
}

TEST(SectionRequest, NamesASectionOrASettingsPage)
{
    struct Case {
        QString name;
        std::optional<QString> page;
        SectionRequest expected;
    };
    const std::vector<Case> cases{
        {QStringLiteral("insights"), std::nullopt, {MainSection::insights, std::nullopt}},
        {QStringLiteral("command mode"), std::nullopt, {MainSection::commandMode, std::nullopt}},
        {QStringLiteral("HISTORY"), std::nullopt, {MainSection::history, std::nullopt}},
        {QStringLiteral("nowhere"), std::nullopt, {std::nullopt, std::nullopt}},
        {QStringLiteral("settings"), QStringLiteral("pill"), {std::nullopt, SettingsPage::pill}},
        // The word begins the page's lower-cased title, taken as it is.
        {QStringLiteral("settings"), QStringLiteral("data"), {std::nullopt, SettingsPage::privacy}},
        {QStringLiteral("settings"), QStringLiteral("dev"), {std::nullopt, SettingsPage::developer}},
        {QStringLiteral("settings"), QStringLiteral("Developer"), {std::nullopt, SettingsPage::general}},
        {QStringLiteral("settings"), QStringLiteral("data and privacy please"), {std::nullopt, SettingsPage::general}},
        {QStringLiteral("settings"), QString(), {std::nullopt, SettingsPage::general}},
        {QStringLiteral("settings"), std::nullopt, {std::nullopt, SettingsPage::general}},
        {QStringLiteral("Settings"), QStringLiteral("pill"), {std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sectionRequest(c.name, c.page), c.expected) << c.name.toStdString();
}

} // namespace
} // namespace tovik
