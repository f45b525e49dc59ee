#include "app/render/width_snapshots.h"

#include "app/cabinet/cabinet_model.h"
#include "app/insights_page/insights_ui.h"
#include "app/library_pages/library_pages.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/insights_sample.h"
#include "app/render/library_snapshots.h"
#include "app/render/render_frame.h"
#include "app/render/sample_identity.h"
#include "app/render/render_load.h"
#include "app/render/render_switches.h"
#include "core/account/account.h"
#include "core/settings/tovik_settings.h"
#include "core/text/text_settings.h"
#include "core/store/dictation_store.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <functional>
#include <optional>

namespace tovik::render {

namespace {

struct Page {
    QString name;
    MainSection section;
    std::optional<QString> insightsTab;
    std::optional<QString> cabinetTab;
};

const std::vector<Page>& pageTable()
{
    using S = MainSection;
    static const std::vector<Page> table = {
        {QStringLiteral("home"), S::home, {}, {}},
        {QStringLiteral("history"), S::history, {}, {}},
        {QStringLiteral("insights"), S::insights, QStringLiteral("Activity"), {}},
        {QStringLiteral("insights-style"), S::insights, QStringLiteral("Style"), {}},
        {QStringLiteral("cabinet-seals"), S::cabinet, {}, QStringLiteral("Seals")},
        {QStringLiteral("cabinet-shelf"), S::cabinet, {}, QStringLiteral("Shelf")},
        {QStringLiteral("cabinet-timeline"), S::cabinet, {}, QStringLiteral("Timeline")},
        {QStringLiteral("dictionary"), S::dictionary, {}, {}},
        {QStringLiteral("snippets"), S::snippets, {}, {}},
    };
    return table;
}

QString fileName(const QString& page, const QSizeF& size)
{
    return page + u'-' + QString::number(qint64(size.width()));
}

struct Source {
    std::shared_ptr<DictationStore> store;
    QString says; // for the closing line
};

// A named database is read through a copy in the run's private folder: a running copy of
// the program may hold the file, and opening it here would migrate it under that copy.
Source openStore()
{
    const QString sample = qEnvironmentVariable("TOVIK_SAMPLE");
    const QString named = qEnvironmentVariable("TOVIK_RENDER_DB");
    if (sample == QStringLiteral("1") || named.isEmpty())
        return {insightsSampleStore(56, QDateTime::currentDateTime()), QStringLiteral("a sample history")};
    if (!QFile::exists(named)) {
        std::fprintf(stderr, "tovik: --render-widths: no history database at %s\n", qPrintable(named));
        return {};
    }
    const QString copy = renderScratchFile(QStringLiteral("widths-history.sqlite"));
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    if (!QFile::copy(named, copy)) {
        std::fprintf(stderr, "tovik: --render-widths: could not copy %s\n", qPrintable(named));
        return {};
    }
    if (QFile::exists(named + QStringLiteral("-wal")))
        QFile::copy(named + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    try {
        return {std::make_shared<DictationStore>(copy), QStringLiteral("a copy of ") + named};
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tovik: --render-widths: %s is not a history database: %s\n", qPrintable(named), e.what());
        return {};
    }
}

} // namespace

const std::vector<QSizeF>& WidthSnapshots::sizes()
{
    static const std::vector<QSizeF> list = {{1440, 900}, {1367, 783}, {1280, 800}, {1100, 760}, {940, 640}};
    return list;
}

const QStringList& WidthSnapshots::pages()
{
    static const QStringList names = [] {
        QStringList out;
        for (const Page& page : pageTable())
            out.append(page.name);
        return out;
    }();
    return names;
}

QStringList WidthSnapshots::fileNames(const QString& only)
{
    QStringList out;
    for (const QString& page : pages())
        if (page.startsWith(only))
            for (const QSizeF& size : sizes())
                out.append(fileName(page, size));
    return out;
}

void WidthSnapshots::render(const QDir& folder)
{
    const QString only = qEnvironmentVariable("TOVIK_RENDER_ONLY");
    const bool tall = qEnvironmentVariableIsSet("TOVIK_RENDER_TALL");
    const Source source = openStore();
    if (!source.store) {
        std::printf("no store\n");
        std::fflush(stdout);
        renderExitStatus() = 1;
        return;
    }
    Account account;
    account.setPreviewing(true);
    account.setEmailForPreview(sampleEmail());
    account.setStateForPreview(Account::State::active);
    int written = 0;
    int wanted = 0;
    // The range, depth and dictionary the pages read come from a scratch settings store:
    // the user's own settings are neither read nor changed.
    TovikSettings::withDefaults([&] {
        TovikSettings::setDictionary(insightsSampleDictionary());
        TovikSettings::setSnippets(librarySampleSnippets(QDateTime::currentDateTimeUtc()));
        MainModel::Services services;
        services.fullName = sampleFullName;
        services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
        MainModel model(source.store, account, std::move(services));
        waitForLoad(model);
        // The Dictionary and Snippets pages are drawn by page models of the window's own.
        LibraryPages library(model);
        MainViewActions actions;
        actions.library = &library;
        for (const Page& page : pageTable()) {
            if (!page.name.startsWith(only))
                continue;
            model.setSection(page.section);
            if (page.insightsTab)
                model.pages().insights.setTab(InsightsUI::tab(page.insightsTab));
            RenderScenario scenario = model.scenario();
            if (page.cabinetTab) {
                scenario.cabinet.tab = page.cabinetTab;
                model.pages().cabinet.startPage(page.cabinetTab, std::nullopt);
            }
            const auto shot = std::make_shared<const RenderScenario>(std::move(scenario));
            for (const QSizeF& size : sizes()) {
                ++wanted;
                const QSizeF frame(size.width(), tall ? 1800 : size.height());
                if (writePng(withScenario(MainView(model, account, actions), shot), fileName(page.name, size), folder, {frame, 1}))
                    ++written;
            }
        }
    });
    if (wanted == 0) {
        std::fprintf(stderr, "tovik: --render-widths: TOVIK_RENDER_ONLY=%s names no page\n", qPrintable(only));
        renderAskedForNothing() = true;
    }
    if (written < wanted) {
        std::fprintf(stderr, "tovik: --render-widths wrote %d of %d files\n", written, wanted);
        renderExitStatus() = 1;
    }
    wroteTo(QStringLiteral("page widths"), folder, source.says + QStringLiteral(", scratch settings"));
}

} // namespace tovik::render
