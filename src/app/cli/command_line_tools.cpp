#include "app/cli/command_line_tools.h"

#include "app/clicktest/click_run.h"
#include "app/design/app_fonts.h"
#include "app/probe/screen_probe_main.h"
#include "app/qa/switch_bench.h"
#include "app/render/render_switches.h"
#include "app/update/update_test.h"
#include "core/export/export_command.h"
#include "core/pipeline/voice_report.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace tovik {

namespace {

enum class Needs { core, gui, offscreen };

struct Tool {
    const char* flag;
    Needs needs;
    // Gets every argument (the program name first) and returns the exit status.
    std::function<int(const QStringList&)> run;
};

int render(const char* flag, const QStringList& arguments) { return render::runRenderSwitch(flag, arguments); }

Tool renderTool(const char* flag) { return {flag, Needs::offscreen, [flag](const QStringList& a) { return render(flag, a); }}; }

// "Tovik 1.0.0 (build 42)": which copy this is, asked before it is started.
int printVersion(const QStringList&)
{
    std::printf("Tovik %s (build %s)\n", TOVIK_VERSION, TOVIK_BUILD_NUMBER);
    return 0;
}

// One row per switch, in the order they are tested. The screen probe comes first of all
// and runs without crash reporting (main.cpp), then "--version", which draws nothing;
// "--render-design" is this build's own.
const std::vector<Tool>& tools()
{
    static const std::vector<Tool> table{
        {"--screen-probe", Needs::core, runScreenProbe},
        {"--version", Needs::core, printVersion},
        renderTool("--render-home"),
        renderTool("--render-widths"),
        renderTool("--render-onboarding"),
        renderTool("--render-main"),
        {"--export-data", Needs::core, DataExporter::runFromCommandLine},
        {"--analyze-voice", Needs::core, VoiceReport::runFromCommandLine},
        {"--switch-bench", Needs::gui, qa::runSwitchBench},
        {"--click-test", Needs::gui, clicktest::runClickTest},
        renderTool("--render-settings"),
        renderTool("--render-referral"),
        renderTool("--render-foundation"),
        renderTool("--render-privacy"),
        renderTool("--render-moments"),
        renderTool("--render-update"),
        renderTool("--render-insights"),
        renderTool("--render-command"),
        renderTool("--render-library"),
        renderTool("--render-teach"),
        renderTool("--render-history"),
        {"--update-test", Needs::core, UpdateTest::run},
        {"--update-test-report", Needs::core, UpdateTest::run},
        renderTool("--snapshots"),
        renderTool("--render-pill"),
        renderTool("--render-poster"),
        renderTool("--render-seals"),
        renderTool("--pill-loop"),
        renderTool("--render-design"),
    };
    static const std::vector<Tool> withLater = [] {
        // Render sets added later than this table run after its rows.
        std::vector<Tool> rows = table;
        for (const render::RenderSwitch& s : render::renderSwitches()) {
            const auto listed = std::find_if(rows.begin(), rows.end(), [&](const Tool& t) { return qstrcmp(t.flag, s.flag) == 0; });
            if (listed == rows.end())
                rows.push_back(renderTool(s.flag));
        }
        return rows;
    }();
    return withLater;
}

const Tool* find(const QStringList& arguments)
{
    for (const Tool& tool : tools())
        if (arguments.mid(1).contains(QLatin1String(tool.flag)))
            return &tool;
    return nullptr;
}

} // namespace

const QStringList& toolSwitches()
{
    static const QStringList flags = [] {
        QStringList out;
        for (const Tool& tool : tools())
            out.append(QLatin1String(tool.flag));
        return out;
    }();
    return flags;
}

std::optional<QString> chosenTool(const QStringList& arguments)
{
    if (const Tool* tool = find(arguments))
        return QLatin1String(tool->flag);
    return std::nullopt;
}

std::optional<int> runCommandLineTool(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const Tool* tool = find(arguments);
    if (!tool)
        return std::nullopt;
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
