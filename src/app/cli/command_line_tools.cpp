#include "app/cli/command_line_tools.h"

#include "app/clicktest/click_run.h"
#include "app/design/app_fonts.h"
#include "app/probe/screen_probe_main.h"
#include "app/qa/switch_bench.h"
#include "app/render/render_switches.h"
#include "app/shell/launch_options.h"
#include "app/update/update_test.h"
#include "core/export/export_command.h"
#include "core/pipeline/voice_report.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

namespace tovik {

namespace {

enum class Needs { core, gui, offscreen };

// One row per switch the program knows. A tool does its job and ends the process; the
// others are read by an ordinary launch (or by a tool, for its own options).
struct Switch {
    const char* flag;
    const char* value; // what follows it, as the usage shows it; empty: nothing
    const char* help;
    bool tool = false;
    Needs needs = Needs::core;
    // Gets every argument (the program name first) and returns the exit status.
    std::function<int(const QStringList&)> run;
};

int render(const char* flag, const QStringList& arguments) { return render::runRenderSwitch(flag, arguments); }

Switch renderTool(const char* flag, const char* help)
{
    return {flag, "<folder>", help, true, Needs::offscreen, [flag](const QStringList& a) { return render(flag, a); }};
}

Switch toolRow(const char* flag, const char* value, const char* help, Needs needs, std::function<int(const QStringList&)> run)
{
    return {flag, value, help, true, needs, std::move(run)};
}

int printUsage(const QStringList&);

// "Tovik 1.0.0 (build 42)": which copy this is, asked before it is started.
int printVersion(const QStringList&)
{
    std::printf("Tovik %s (build %s)\n", TOVIK_VERSION, TOVIK_BUILD_NUMBER);
    return 0;
}

// Every switch, once. Tools are tested in the order of their rows: the first one present
// runs, so "--render-home --click-test" draws the home page and runs no self-test. The
// screen probe comes first of all and runs without crash reporting (main.cpp);
// "--render-design" and "--render-posters" are this build's own.
const std::vector<Switch>& rows()
{
    static const std::vector<Switch> table = [] {
        std::vector<Switch> list{
            toolRow("--help", "", "print this list and exit (also -h)", Needs::core, printUsage),
            toolRow("-h", "", "", Needs::core, printUsage),
            toolRow("--version", "", "print which copy this is (version and build) and exit", Needs::core, printVersion),
            {"--section", "<name> [<page>]",
             "open the main window on a section (Home, History, Insights, Cabinet, Dictionary, Snippets, Style, "
             "\"Command Mode\"), or on the settings page whose title begins <page> after \"settings\""},
            {"--voice", "", "with --section insights: open on \"Your voice\""},
            {"--reveal", "", "with --section: start the talker-profile reveal when a profile is ready"},
            {"--onboarding", "", "open onboarding from its first step, whatever was done before"},
            {"--launched-at-login", "", "started by the autostart entry: no window opens"},
            // Handled first of all in main.cpp (no application object): listed here for the usage.
            {"--trigger", "down|up|toggle",
             "for a desktop key binding (Wayland): press, release or toggle the trigger of the running copy"},
            {"--after-update", "", "relaunched by the updater: says \"Tovik is up to date\""},
            {"--show-window", "", "with --after-update: open the main window too"},
            toolRow("--screen-probe", "", "read the front window's text through AT-SPI into one JSON file per capture",
                 Needs::core, runScreenProbe),
            {"--delay", "<seconds>", "with --screen-probe: wait before the capture"},
            {"--pid", "<id>", "with --screen-probe: the process whose window is read"},
            {"--bundle", "<id>", "with --screen-probe: the application whose window is read"},
            {"--out", "<folder>", "with --screen-probe: where the captures go"},
            {"--label", "<text>", "with --screen-probe: a name for the capture"},
            renderTool("--render-home", "draw the home page in its pinned states"),
            renderTool("--render-widths", "draw the pages of the main window at five window widths"),
            renderTool("--render-onboarding", "draw every onboarding screen"),
            renderTool("--render-main", "draw the main window's pages, notices and sheets"),
            toolRow("--export-data", "<folder>", "write all local data into a new folder inside <folder>", Needs::core,
                 DataExporter::runFromCommandLine),
            toolRow("--analyze-voice", "<file.wav>...", "print one line of voice statistics per 16 kHz WAV file", Needs::core,
                 VoiceReport::runFromCommandLine),
            toolRow("--switch-bench", "", "measure page switches of the main window", Needs::gui, qa::runSwitchBench),
            toolRow("--click-test", "", "click through the program's windows (QA runs only)", Needs::gui, clicktest::runClickTest),
            renderTool("--render-settings", "draw the settings pages, menus and modals"),
            renderTool("--render-referral", "draw the invite sheet, the report list, the sidebar and the Account page"),
            renderTool("--render-foundation", "draw the basic visual pieces"),
            renderTool("--render-privacy", "draw the Data and privacy page"),
            renderTool("--render-moments", "draw the moment cards, pop-ups and notes"),
            renderTool("--render-update", "draw the window with an update waiting"),
            renderTool("--render-insights", "draw the Insights page over two sample histories"),
            renderTool("--render-command", "draw the Command Mode page and its surfaces"),
            renderTool("--render-library", "draw the Dictionary, Snippets, Style and History pages"),
            renderTool("--render-teach", "draw the practice lessons"),
            renderTool("--render-history", "draw the History page"),
            toolRow("--update-test", "", "run the whole self-update path of an installed build", Needs::core, UpdateTest::run),
            toolRow("--update-test-report", "", "start the update self-test, as --update-test does", Needs::core, UpdateTest::run),
            {"--verify-only", "", "with --update-test: check the update without installing it"},
            {"--quit", "", "with --update-test: quit the running copy first"},
            renderTool("--snapshots", "draw the level-meter pill in every state"),
            renderTool("--render-pill", "draw the animated pill's states and openings"),
            renderTool("--render-poster", "draw three sample share posters and the share sheet"),
            renderTool("--render-seals", "draw the craft seals, earned and locked"),
            renderTool("--pill-loop", "draw 120 frames of the listening pill"),
            renderTool("--render-design", "draw every control of the design system, light and dark"),
            renderTool("--render-posters", "draw the exhibition's rooms and the monthly recap's posters"),
            {"--crash-send", "", "send the crash reports that wait, then exit 0"},
            {"--crash-test", "", "log two error lines and stop with a fatal error, to try crash reporting"},
        };
        // A render set without a row of its own still runs, after the rows.
        for (const render::RenderSwitch& s : render::renderSwitches()) {
            const auto listed = std::find_if(list.begin(), list.end(), [&](const Switch& t) { return qstrcmp(t.flag, s.flag) == 0; });
            if (listed == list.end())
                list.push_back(renderTool(s.flag, "draw its render set"));
        }
        return list;
    }();
    return table;
}

int printUsage(const QStringList&)
{
    std::fputs(qPrintable(usageText()), stdout);
    std::fflush(stdout);
    return 0;
}

const Switch* find(const QStringList& arguments)
{
    for (const Switch& row : rows())
        if (row.tool && arguments.mid(1).contains(QLatin1String(row.flag)))
            return &row;
    return nullptr;
}

QStringList flagsWhere(const std::function<bool(const Switch&)>& keep)
{
    QStringList out;
    for (const Switch& row : rows())
        if (keep(row))
            out.append(QLatin1String(row.flag));
    return out;
}

} // namespace

const QStringList& toolSwitches()
{
    static const QStringList flags = flagsWhere([](const Switch& row) { return row.tool; });
    return flags;
}

const QStringList& knownSwitches()
{
    static const QStringList flags = flagsWhere([](const Switch&) { return true; });
    return flags;
}

const QStringList& switchesWithValue()
{
    static const QStringList flags = flagsWhere([](const Switch& row) { return !row.tool && *row.value; });
    return flags;
}

QString usageText()
{
    QString out = QStringLiteral("usage: tovik [switch ...] [tovik:link ...]\n\n"
                                 "Without a switch Tovik starts in the tray (or opens onboarding the first time).\n\n");
    std::vector<std::pair<QString, QString>> lines;
    qsizetype width = 0;
    for (const Switch& row : rows()) {
        if (!*row.help)
            continue;
        QString left = QLatin1String(row.flag);
        if (*row.value)
            left += u' ' + QLatin1String(row.value);
        width = std::max(width, left.size());
        lines.emplace_back(left, QString::fromUtf8(row.help));
    }
    for (const auto& [left, help] : lines)
        out += QStringLiteral("  ") + left.leftJustified(width) + QStringLiteral("  ") + help + u'\n';
    return out;
}

std::optional<QString> sectionProblem(const QStringList& arguments)
{
    const QStringList args = arguments.mid(1);
    const qsizetype at = args.indexOf(QStringLiteral("--section"));
    if (at < 0 || at + 1 >= args.size())
        return std::nullopt;
    const QString name = args.at(at + 1);
    if (name == u"settings" || sectionRequest(name, std::nullopt).section)
        return std::nullopt;
    QStringList names;
    for (MainSection section : MainSections::allCases())
        names.append(MainSections::rawValue(section));
    names.append(QStringLiteral("settings"));
    QString shown = name;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return QStringLiteral("tovik: unknown section \"%1\"; the sections are: %2").arg(shown, names.join(QStringLiteral(", ")));
}

std::optional<QString> chosenTool(const QStringList& arguments)
{
    if (const Switch* tool = find(arguments))
        return QLatin1String(tool->flag);
    return std::nullopt;
}

std::optional<int> runCommandLineTool(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const Switch* tool = find(arguments);
    if (!tool)
        return std::nullopt;
    // The usage needs no application object, so it prints with or without a display.
    if (tool->flag == std::string_view("--help") || tool->flag == std::string_view("-h"))
        return tool->run(arguments);
    std::unique_ptr<QCoreApplication> app;
    // Render sets draw offscreen: they need no display.
    if (tool->needs == Needs::offscreen && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (tool->needs == Needs::core) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
        design::registerAppFonts();
    }
    QCoreApplication::setApplicationName(QStringLiteral("Tovik"));
    return tool->run(QCoreApplication::arguments());
}

} // namespace tovik
