#include "app/cli/command_line_tools.h"

#include "app/design/app_fonts.h"
#include "app/probe/screen_probe_main.h"
#include "app/render/render_switches.h"
#include "app/update/update_test.h"
#include "core/export/export_command.h"
#include "core/pipeline/voice_report.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <memory>

namespace tovik {

namespace {

struct Tool {
    const char* flag;
    // Tools that draw, read the screen or use the clipboard need the GUI application.
    bool needsGui;
    // Gets every argument (the program name first) and returns the exit status.
    std::function<int(const QStringList&)> run;
    // Render sets draw offscreen: they need no display.
    bool offscreen = false;
};

// One row per switch; the first row whose switch is among the arguments wins.
const std::vector<Tool>& tools()
{
    static const std::vector<Tool> table = [] {
        std::vector<Tool> rows;
        for (const render::RenderSwitch& s : render::renderSwitches()) {
            const char* flag = s.flag;
            rows.push_back({flag, true, [flag](const QStringList& args) { return render::runRenderSwitch(flag, args); }, true});
        }
        rows.push_back({"--update-test-report", false, UpdateTest::run});
        rows.push_back({"--update-test", false, UpdateTest::run});
        rows.push_back({"--screen-probe", false, runScreenProbe});
        rows.push_back({"--export-data", false, DataExporter::runFromCommandLine});
        rows.push_back({"--analyze-voice", false, VoiceReport::runFromCommandLine});
        return rows;
    }();
    return table;
}

} // namespace

std::optional<int> runCommandLineTool(int& argc, char** argv)
{
    for (const Tool& tool : tools()) {
        for (int i = 1; i < argc; ++i) {
            if (qstrcmp(argv[i], tool.flag) != 0)
                continue;
            std::unique_ptr<QCoreApplication> app;
            if (tool.offscreen && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            if (tool.needsGui) {
                app = std::make_unique<QApplication>(argc, argv);
                design::registerAppFonts();
            } else {
                app = std::make_unique<QCoreApplication>(argc, argv);
            }
            QCoreApplication::setApplicationName(QStringLiteral("Tovik"));
            return tool.run(QCoreApplication::arguments());
        }
    }
    return std::nullopt;
}

} // namespace tovik
