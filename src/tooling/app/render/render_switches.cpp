#include "app/render/render_switches.h"

#include <QDateTime>
#include <QDirIterator>
#include <algorithm>
#include <cstdio>

#include "app/render/design_renders.h"
#include "app/render/cabinet_renders.h"
#include "app/render/command_renders.h"
#include "app/render/foundation_renders.h"
#include "app/render/history_renders.h"
#include "app/render/home_renders.h"
#include "app/render/insights_renders.h"
#include "app/render/insights_moments.h"
#include "app/render/level_pill_renders.h"
#include "app/render/library_snapshots.h"
#include "app/render/main_snapshots.h"
#include "app/render/moment_renders.h"
#include "app/render/onboarding_renders.h"
#include "app/render/pill_renders.h"
#include "app/render/poster_renders.h"
#include "app/render/referral_renders.h"
#include "app/render/render_frame.h"
#include "app/render/teach_renders.h"
#include "app/render/width_snapshots.h"
#include "app/render/settings_renders.h"
#include "app/share/poster_snapshots.h"

namespace tovik::render {

int& renderExitStatus()
{
    static int status = 0;
    return status;
}

bool& renderAskedForNothing()
{
    static bool none = false;
    return none;
}

const std::vector<RenderSwitch>& renderSwitches()
{
    static const std::vector<RenderSwitch> table = {
        {"--snapshots", PillSnapshots::render},       {"--render-pill", SeriousSnapshots::render},
        {"--render-home", renderHome},     {"--render-widths", WidthSnapshots::render},  {"--render-main", renderMain},
        {"--render-settings", renderSettings}, {"--render-foundation", renderFoundation}, {"--render-privacy", renderPrivacy},
        {"--render-moments", renderMoments},  {"--render-update", renderUpdate},  {"--render-insights", renderInsights},
        {"--render-library", renderLibrary},  {"--render-teach", renderTeach},   {"--render-history", renderHistory},
        {"--render-design", renderDesign},     {"--render-referral", renderReferral},
        {"--render-command", CommandSnapshots::render},
        {"--render-seals", renderSeals},
        {"--pill-loop", PillSnapshots::renderLoop},
        {"--render-onboarding", renderOnboarding},
        {"--render-posters", renderPosters},
        {"--render-poster", PosterSnapshots::render},
    };
    return table;
}

namespace {

// Whether a run left any file in the folder (or below it) written since it started.
bool wroteSince(const QDir& folder, const QDateTime& started)
{
    QDirIterator it(folder.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().lastModified() >= started)
            return true;
    }
    return false;
}

} // namespace

int runRenderSwitch(const char* flag, const QStringList& arguments)
{
    const QString name = QString::fromLatin1(flag);
    const qsizetype at = arguments.indexOf(name);
    const RenderSwitch* entry = nullptr;
    for (const RenderSwitch& s : renderSwitches())
        if (name == QString::fromLatin1(s.flag))
            entry = &s;
    if (!entry || !entry->run) {
        std::fprintf(stderr, "tovik: the render set of %s is not built yet\n", flag);
        return 2;
    }
    if (at < 0 || at + 1 >= arguments.size()) {
        std::fprintf(stderr, "usage: tovik %s <folder>\n", flag);
        return 2;
    }
    // The application's fonts serve renders only: a run of the level-meter pill alone
    // draws with the system's.
    for (const QString& a : arguments)
        if (a.startsWith(QStringLiteral("--render-"))) {
            registerRenderFonts();
            break;
        }
    renderExitStatus() = 0;
    renderAskedForNothing() = false;
    const QDir folder = outputFolder(arguments.at(at + 1));
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    entry->run(folder);
    // The live seal check shows the real pop-up and prints; it writes no file.
    const bool live = name == QStringLiteral("--render-moments") && qEnvironmentVariable("TOVIK_LIVE_SEAL") == QStringLiteral("1");
    if (!live && !renderAskedForNothing() && !wroteSince(folder, started)) {
        std::fprintf(stderr, "tovik: %s wrote nothing to %s\n", flag, qPrintable(folder.absolutePath()));
        return std::max(renderExitStatus(), 1);
    }
    return renderExitStatus();
}

} // namespace tovik::render
