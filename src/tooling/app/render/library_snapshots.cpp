#include "app/render/library_snapshots.h"

#include "app/components/import_card.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/history_page/history_model.h"
#include "app/history_page/history_scenario.h"
#include "app/library_pages/library_pages.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/history_renders.h"
#include "app/render/render_frame.h"
#include "app/render/sample_identity.h"
#include "app/render/render_switches.h"
#include "app/render/sample_history.h"
#include "app/snippets_page/snippets_page_model.h"
#include "app/style_page/style_page_model.h"
#include "app/style_page/tone_card.h"
#include "core/account/account.h"
#include "core/audio/pcm.h"
#include "core/command/command_prompt.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/text/dictionary_book.h"
#include "core/text/snippet_import.h"
#include "core/text/unicode_text.h"
#include "core/text/text_settings.h"
#include "app/render/render_load.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace tovik::render {

using Context = DictationStyle::Context;

namespace {

constexpr double kWidth = 1440;
constexpr double kHeight = 900;

// The sample lists: the product's name, a company, a person, a framework, a feature, an
// infrastructure product and a city district; none of them real.
const QStringList kWords = {QStringLiteral("Tovik"),      QStringLiteral("Kanvos"),     QStringLiteral("Aurélie M"),
                            QStringLiteral("SwiftKit"),   QStringLiteral("Command Mode"), QStringLiteral("Netteslabs"),
                            QStringLiteral("Vallebruna")};
const QString kD2 = QStringLiteral("Kanvos");
const QString kD6 = QStringLiteral("Netteslabs");

QList<DictionarySuggestions::Suggestion> sampleSuggestions()
{
    const QDateTime last = QDateTime::currentDateTimeUtc();
    return {{QStringLiteral("Quarn"), QStringLiteral("Kuarn"), 3, last},
            {QStringLiteral("Brightloom"), QStringLiteral("bright loom"), 2, last},
            {QStringLiteral("ZENTRA"), QStringLiteral("zentra"), 2, last},
            {QStringLiteral("Vasko"), QStringLiteral("basket"), 1, last}};
}

void seed()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    TovikSettings::setDictionary(kWords);
    TovikSettings::setFixRules({{QStringLiteral("tovic"), kWords.at(0), now},
                                {QStringLiteral("canvas"), kD2, now},
                                {QStringLiteral("netties"), kD6, now}});
    TovikSettings::setLearnedWords({unicode::lower(kWords.at(0)), unicode::lower(kD2), unicode::lower(kD6)});
    TovikSettings::setSnippets(librarySampleSnippets(now));
}

// One file: the whole window under the render's scenario as `vary` changes it, over page
// models made for that shot.
struct Run {
    MainModel& model;
    Account& account;
    const QDir& folder;
    RenderScenario base;

    void write(const QString& name, const std::function<void(RenderScenario&)>& vary = {}) const
    {
        RenderScenario shot = base;
        if (vary)
            vary(shot);
        model.setScenario(shot);
        LibraryPages pages(model);
        MainViewActions actions;
        actions.library = &pages;
        writePng(withScenario(MainView(model, account, actions), model.sharedScenario()), name, folder,
                 {QSizeF(kWidth, kHeight), 1});
    }
    void dictionary(const QString& name, DictionaryScenario part, bool importFormatsOpen = false, ui::ShownState shown = {}) const
    {
        part.pinned = true;
        write(name, [&](RenderScenario& shot) {
            shot.dictionary = part;
            shot.controls.importFormatsOpen = importFormatsOpen;
            shot.shown = shown;
        });
    }
    void snippets(const QString& name, SnippetsScenario part, ui::ShownState shown = {}) const
    {
        part.pinned = true;
        write(name, [&](RenderScenario& shot) {
            shot.snippets = part;
            shot.shown = shown;
        });
    }
    // `hover`: the tone card lit, by its tone's id.
    void style(const QString& name, StyleScenario part, const std::optional<QString>& hover = std::nullopt) const
    {
        part.pinned = true;
        write(name, [&](RenderScenario& shot) {
            shot.style = part;
            for (const StyleSamples::Option& option : StyleSamples::options(part.tab))
                if (option.id == hover)
                    shot.shown.hovered = {toneCardLabel(option)};
        });
    }
};

DictionaryImport::Plan sampleDictionaryPlan()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DictionaryImport::Parsed parsed;
    parsed.words = {QStringLiteral("Quarn"),     QStringLiteral("Brightloom"), QStringLiteral("ZENTRA"),
                    QStringLiteral("Vasko"),     QStringLiteral("Idalene"),    QStringLiteral("Marrowgate"),
                    QStringLiteral("Fenwyck"),   QStringLiteral("Osterveld"),  QStringLiteral("Halvorine"),
                    QStringLiteral("Pellacott"), kD2,                          QStringLiteral("Ruvanne"),
                    QStringLiteral("Torsby Mill"), QStringLiteral("Quenby"),  QStringLiteral("Lisabet")};
    parsed.rules = {{QStringLiteral("bright loom"), QStringLiteral("Brightloom"), now},
                    {QStringLiteral("kuarn"), QStringLiteral("Quarn"), now}};
    parsed.skipped = 1;
    return DictionaryImport::plan(parsed, TovikSettings::dictionary(), TovikSettings::fixRules(), now);
}

void renderDictionary(const Run& run)
{
    using Part = DictionaryScenario;
    run.model.setSection(MainSection::dictionary);
    const QList<DictionaryBook::Entry> entries =
        DictionaryBook::entries(TovikSettings::dictionary(), TovikSettings::learnedWords(), TovikSettings::fixRules());
    std::optional<DictionaryBook::Entry> d6;
    for (const auto& entry : entries)
        if (unicode::lower(entry.word) == unicode::lower(kD6)) {
            d6 = entry;
            break;
        }
    const DictionaryImport::Plan plan = sampleDictionaryPlan();
    const QString d2 = unicode::lower(kD2);
    const QString d3 = unicode::lower(kWords.at(2));
    const QString d4 = unicode::lower(kWords.at(3));
    // An entry's row under the pointer, with its Edit tooltip: the row known by its word.
    const auto hovered = [&entries](const QString& key) {
        ui::ShownState shown{.tooltip = QStringLiteral("Edit")};
        for (const auto& entry : entries)
            if (unicode::lower(entry.word) == key)
                shown.hovered = {entry.word};
        return shown;
    };
    run.write(QStringLiteral("dictionary"));
    run.dictionary(QStringLiteral("dictionary-hover"), {}, false, hovered(d2));
    run.dictionary(QStringLiteral("dictionary-selected"), Part{.selected = {d3, d4}}, false, hovered(d4));
    run.dictionary(QStringLiteral("dictionary-sort-tip"), {}, false, {.hovered = {QStringLiteral("Sort")}, .tooltip = QStringLiteral("Sort")});
    run.dictionary(QStringLiteral("dictionary-search"), Part{.search = QStringLiteral("can")});
    run.dictionary(QStringLiteral("dictionary-learned"), Part{.tab = QStringLiteral("Learned"), .bannerClosed = true});
    run.dictionary(QStringLiteral("dictionary-add"), Part{.editor = WordDraft{}});
    run.dictionary(QStringLiteral("dictionary-add-fix"), Part{.editor = WordDraft{.word = kD2, .fix = true, .heard = QStringLiteral("canvas")}},
                   false, {.tooltip = QStringLiteral("About this")});
    run.dictionary(QStringLiteral("dictionary-edit"),
              Part{.editor = WordDraft{.original = d6, .word = kD6, .fix = true, .heard = QStringLiteral("netties")}});
    run.dictionary(QStringLiteral("dictionary-import"), Part{.importStep = 1}, true);
    run.dictionary(QStringLiteral("dictionary-import-error"),
              Part{.importStep = 1, .importError = QStringLiteral("No words in that file. One word or name per line, please.")});
    run.dictionary(QStringLiteral("dictionary-import-review"), Part{.importStep = 2, .importPlan = plan});
    const QStringList words = TovikSettings::dictionary();
    const QList<FixRule> rules = TovikSettings::fixRules();
    TovikSettings::setDictionary({});
    TovikSettings::setFixRules({});
    run.write(QStringLiteral("dictionary-empty"));
    TovikSettings::setDictionary(words);
    TovikSettings::setFixRules(rules);
}

void renderSnippets(const Run& run)
{
    using Part = SnippetsScenario;
    run.model.setSection(MainSection::snippets);
    const QList<Snippet> stored = TovikSettings::snippets();
    // The second snippet's row under the pointer, with its Edit tooltip: the row known by its trigger.
    ui::ShownState hover{.tooltip = QStringLiteral("Edit")};
    if (stored.size() >= 2)
        hover.hovered = {stored.at(1).trigger};
    QSet<QUuid> selected;
    for (const Snippet& s : stored.first(std::min<qsizetype>(2, stored.size())))
        selected.insert(s.id);
    const QString profile = QStringLiteral("linkpost.dev/in/your-name");
    const SnippetImport::Plan plan = SnippetImport::plan(
        {{QStringLiteral("my linkpost"), profile},
         {QStringLiteral("address"), QStringLiteral("Calle Ribera 14, Vallebruna, Lune")},
         {QStringLiteral("sign off"), QStringLiteral("Best, T")}},
        stored);
    Snippet filled = SnippetsPageModel::fresh();
    filled.trigger = QStringLiteral("my linkpost");
    filled.text = profile;
    run.write(QStringLiteral("snippets"));
    run.snippets(QStringLiteral("snippets-hover"), Part{.example = QStringLiteral("standup update")}, hover);
    run.snippets(QStringLiteral("snippets-selected"), Part{.selected = selected});
    run.snippets(QStringLiteral("snippets-used"), Part{.tab = QStringLiteral("Most used"), .bannerClosed = true});
    run.snippets(QStringLiteral("snippets-add"), Part{.editor = SnippetsPageModel::fresh()});
    run.snippets(QStringLiteral("snippets-add-filled"), Part{.editor = filled});
    run.snippets(QStringLiteral("snippets-import-review"), Part{.importStep = 2, .importPlan = plan});
    TovikSettings::setSnippets({});
    run.snippets(QStringLiteral("snippets-empty"), Part{.bannerClosed = true});
    TovikSettings::setSnippets(stored);
}

void renderStyle(const Run& run)
{
    using Part = StyleScenario;
    run.model.setSection(MainSection::style);
    const QString formal = QStringLiteral("formal");
    const struct {
        const char* name;
        Part part;
        std::optional<QString> hover;
    } rows[] = {
        {"style", Part{.tab = StyleTab::of(Context::personal)}, std::nullopt},
        {"style-hover", Part{.tab = StyleTab::of(Context::personal)}, formal},
        {"style-work", Part{.tab = StyleTab::of(Context::work)}, formal},
        {"style-email", Part{.tab = StyleTab::of(Context::email)}, formal},
        {"style-other", Part{.tab = StyleTab::of(Context::other)}, std::nullopt},
        {"style-cleanup", Part{.tab = StyleTab::cleanup()}, QStringLiteral("light")},
        {"style-apps", Part{.tab = StyleTab::of(Context::personal), .apps = true}, std::nullopt},
    };
    for (const auto& row : rows)
        run.style(QString::fromLatin1(row.name), row.part, row.hover);
}

std::optional<HistoryItemID> idOf(const HistoryItem& item)
{
    return item.id;
}

// The History page in ten states; each row changes only what it names and the next row
// starts from what it left.
void renderHistory(const Run& run, std::optional<qint64> spoken)
{
    MainModel& model = run.model;
    HistoryModel& history = model.history();
    model.setSection(MainSection::history);
    history.reload();
    const QList<HistoryItem>& items = history.items();
    const std::optional<HistoryItemID> first = items.isEmpty() ? std::nullopt : idOf(items.first());
    const std::optional<HistoryItemID> spokenOrFirst = spoken ? std::optional(HistoryItemID::dictation(*spoken)) : first;
    HistoryScenario preset;
    const auto write = [&](const char* name) {
        run.write(QString::fromLatin1(name), [&](RenderScenario& shot) { shot.history = preset; });
    };

    history.setSelection(spokenOrFirst);
    write("history");
    preset.original = true;
    write("history-original");
    preset.original = false;
    history.setSelection(history.items().size() >= 3 ? idOf(history.items().at(2)) : std::nullopt);
    write("history-plain");
    history.setSearch(QStringLiteral("Thursday"));
    history.reload();
    write("history-search");
    history.setSearch(QString());
    history.reload();
    history.setApp(QStringLiteral("Slack"));
    history.keepSelectionVisible();
    write("history-app");
    history.setApp(std::nullopt);
    history.keepSelectionVisible();
    history.setRange(HistoryRange::today);
    history.keepSelectionVisible();
    write("history-today");
    history.setRange(HistoryRange::all);
    history.keepSelectionVisible();
    history.setSearch(QStringLiteral("invoice"));
    history.reload();
    write("history-empty-search");
    history.setSearch(QString());
    history.reload();
    history.setSelection(spokenOrFirst);
    preset.menuOpen = true;
    write("history-menu");
    preset.menuOpen = false;
    if (const std::optional<HistoryRecord> selected = history.selected())
        if (const auto* d = std::get_if<DictationRecord>(&*selected))
            preset.deleting = *d;
    write("history-delete");
    preset.deleting.reset();
    std::optional<HistoryItemID> command;
    for (const HistoryItem& item : history.items())
        if (item.isCommand()) {
            command = idOf(item);
            break;
        }
    history.setSelection(command);
    write("history-command");
}

// The spoken sample: a voice message with timed words and a made-up recording. Its row id, none when the insert fails.
std::optional<qint64> insertSpoken(DictationStore& store)
{
    double duration = 0;
    const QString raw = historySpokenRaw();
    const QList<TranscriptWord> words = historySpokenWords(raw, &duration);
    DictationRecord r(QDateTime::currentDateTimeUtc().addSecs(-60), duration, true);
    r.appName = QStringLiteral("WhatsApp");
    r.appBundleID = QStringLiteral("net.whatsapp.WhatsApp");
    r.rawText = raw;
    r.setWords(words);
    r.cleanedText = r.insertedText = historySpokenClean();
    // In the run's private scratch folder: a fixed name in the shared one could be a link.
    const QString path = renderScratchFile(QStringLiteral("tovik-render-library.wav"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(PCM::wav(historySpokenPCM(words, duration), PCM::sampleRate));
    r.audioPath = path;
    try {
        return store.insert(r).id;
    } catch (...) {
        return std::nullopt; // the History files then start from the first item
    }
}

} // namespace

QList<Snippet> librarySampleSnippets(const QDateTime& now)
{
    return {
        {QUuid::createUuid(), QStringLiteral("my calendar link"), QStringLiteral("https://cal.example.com/tamsel"),
         now.addSecs(-86400), 14},
        {QUuid::createUuid(), QStringLiteral("intro email"),
         QStringLiteral("Hi, I'm Tamsel. I'm building a dictation app for people who write all day. Could I have ten "
                        "minutes this week?"),
         now.addSecs(-172800), 6},
        {QUuid::createUuid(), QStringLiteral("sign off"), QStringLiteral("Talk soon,\nTamsel"), now.addSecs(-259200), 31},
        {QUuid::createUuid(), QStringLiteral("rewrite prompt"),
         QStringLiteral("Rewrite this so it's shorter and warmer, keep my voice, no bullet points."), now.addSecs(-345600), 9},
    };
}

const QStringList& libraryRenderNames()
{
    static const QStringList names = {
        QStringLiteral("dictionary"),          QStringLiteral("dictionary-hover"),
        QStringLiteral("dictionary-selected"), QStringLiteral("dictionary-sort-tip"),
        QStringLiteral("dictionary-search"),   QStringLiteral("dictionary-learned"),
        QStringLiteral("dictionary-add"),      QStringLiteral("dictionary-add-fix"),
        QStringLiteral("dictionary-edit"),     QStringLiteral("dictionary-import"),
        QStringLiteral("dictionary-import-error"), QStringLiteral("dictionary-import-review"),
        QStringLiteral("dictionary-empty"),    QStringLiteral("snippets"),
        QStringLiteral("snippets-hover"),      QStringLiteral("snippets-selected"),
        QStringLiteral("snippets-used"),       QStringLiteral("snippets-add"),
        QStringLiteral("snippets-add-filled"), QStringLiteral("snippets-import-review"),
        QStringLiteral("snippets-empty"),      QStringLiteral("style"),
        QStringLiteral("style-hover"),         QStringLiteral("style-work"),
        QStringLiteral("style-email"),         QStringLiteral("style-other"),
        QStringLiteral("style-cleanup"),       QStringLiteral("style-apps"),
        QStringLiteral("history"),             QStringLiteral("history-original"),
        QStringLiteral("history-plain"),       QStringLiteral("history-search"),
        QStringLiteral("history-app"),         QStringLiteral("history-today"),
        QStringLiteral("history-empty-search"), QStringLiteral("history-menu"),
        QStringLiteral("history-delete"),      QStringLiteral("history-command"),
    };
    return names;
}

void renderLibrary(const QDir& folder)
{
    const std::shared_ptr<DictationStore> store = sampleStore();
    if (!store) {
        std::fprintf(stderr, "tovik: the sample history cannot be made\n");
        renderExitStatus() = 1;
        return;
    }
    const std::optional<qint64> spoken = insertSpoken(*store);
    CommandRecord command(QDateTime::currentDateTimeUtc().addSecs(-3600));
    command.appBundleID = QStringLiteral("com.apple.mail");
    command.appName = QStringLiteral("Mail");
    command.instruction = QStringLiteral("make this more formal");
    command.selectedText = QStringLiteral("hey can u send me the deck before lunch, need to check the numbers w finance");
    command.resultText =
        QStringLiteral("Could you please send me the deck before lunch? I need to review the numbers with Finance.");
    command.insertionMode = QStringLiteral("pasted");
    command.promptVersion = CommandPrompt::version;
    try {
        store->insert(command);
    } catch (...) {
        // Only the History files would show it.
    }
    Account account;
    account.setPreviewing(true);
    account.setEmailForPreview(sampleEmail());
    account.setStateForPreview(Account::State::active);
    MainModel::Services services;
    services.fullName = sampleFullName;
    services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true, .window = {.suggestions = sampleSuggestions()}});
    MainModel model(store, account, std::move(services));
    waitForLoad(model);

    // Every read and write of the seed and the pages goes to a scratch store: the user's
    // own settings are neither read nor changed.
    TovikSettings::withDefaults([&] {
        seed();
        const Run run{model, account, folder, model.scenario()};
        renderDictionary(run);
        renderSnippets(run);
        renderStyle(run);
        renderHistory(run, spoken);
    });
    std::printf("Wrote library renders to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

} // namespace tovik::render
