#include "app/render/command_renders.h"
#include "app/command_page/command_page_model.h"
#include "app/library_pages/library_pages.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/render_load.h"
#include "app/render/render_switches.h"
#include "app/render/sample_history.h"
#include "core/account/account.h"
#include "core/command/command_settings.h"
#include "app/notices/answer_panel.h"
#include "app/notices/command_note.h"
#include "app/notices/notice_controller.h"
#include "app/render/render_frame.h"
#include "app/render/sample_identity.h"
#include "core/command/command_chain.h"
#include "core/settings/tovik_settings.h"
#include "ui/layout/custom_layout.h"
#include "ui/view/lazy.h"

#include <QUuid>
#include <cstdio>
#include <memory>

namespace tovik::CommandSnapshots {

using namespace ui;

namespace {

// Each render keeps its model alive for as long as its view lives.
template <typename Model, typename Build>
View over(std::shared_ptr<Model> model, Build build)
{
    return EnvironmentReader([model, build](const Environment&) { return build(model.get()); });
}

void write(const View& view, const QString& name, const QDir& folder)
{
    render::writePng(view, name, folder, {std::nullopt, 2, true});
}

AnswerModel::Exchange exchange(const QString& q, const QString& a, const QString& source)
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces), q, a, source};
}

} // namespace

void notes(const QDir& folder)
{
    using Content = CommandNoteModel::Content;
    const struct {
        const char* file;
        Content content;
        bool hovering;
        double remaining;
    } noteRows[] = {
        {"note-done", Content::keepUndo(QStringLiteral("Made it more formal"), CommandChain::keepHint(), false), false, 1.0},
        {"note-hover", Content::keepUndo(QStringLiteral("Made it more formal"), CommandChain::keepHint(), false), true, 0.7},
        {"note-follow", Content::plain(CommandChain::followTitle(), QStringLiteral("“shorter”")), false, 1.0},
        {"note-fading", Content::keepUndo(QStringLiteral("Made it shorter"), CommandChain::keptDetail(), false), false, 0.22},
        {"note-undone", Content::keepUndo(CommandChain::undoneTitle(), CommandChain::undoneDetail(), true), false, 0.4},
        {"note-first-use", Content::plain(CommandChain::firstUseTitle(), CommandChain::firstUseDetail()), false, 1.0},
    };
    for (const auto& row : noteRows) {
        auto model = std::make_shared<CommandNoteModel>();
        model->content = row.content;
        model->hovering = row.hovering;
        model->remaining = row.remaining;
        const View view = over(model, [](CommandNoteModel* m) { return CommandNoteView(m); })
                              .padding(40)
                              .frame(520, std::nullopt)
                              .background(ColorView(Color::rgb(19, 23, 25)));
        write(view, QString::fromLatin1(row.file), folder);
    }

    const QString gmail = QStringLiteral("Read from: Gmail, the screen");
    const auto a = exchange(QStringLiteral("What is this thread about"),
                            QStringLiteral("The team is planning the launch evening for the new release on the 14th. Priya "
                                           "booked the hall and asks who brings the demo machines. Tom wants the guest list "
                                           "settled by Friday."),
                            gmail);
    const auto b = exchange(QStringLiteral("And who needs to reply?"),
                            QStringLiteral("You do: Priya asked you to confirm the demo machines. Tom is waiting on your "
                                           "guest list. Nobody else has an open question."),
                            gmail);
    const auto c = exchange(QStringLiteral("Summarize this page"),
                            QStringLiteral("Small teams that write their decisions down argue less and ship sooner. The "
                                           "article suggests one short page per decision, kept where everyone looks."),
                            QStringLiteral("Read from: Firefox, the screen"));
    const struct {
        const char* file;
        QList<AnswerModel::Exchange> exchanges;
        bool canInsert;
    } answerRows[] = {{"answer-panel", {a}, true}, {"answer-follow-up", {a, b}, true}, {"answer-no-field", {c}, false}};
    for (const auto& row : answerRows) {
        auto model = std::make_shared<AnswerModel>();
        model->exchanges = row.exchanges;
        model->canInsert = row.canInsert;
        write(over(model, [](AnswerModel* m) { return AnswerCardView(m); }).background(ColorView(Color::rgb(32, 35, 38))),
              QString::fromLatin1(row.file), folder);
    }

    // The trigger's own name where the texts say "fn".
    const QString key = displayName(TovikSettings::triggerKey());
    auto notice = [&key](Notice::Icon::Kind icon, const QString& title, const QString& detail, std::optional<Notice::Button> button,
                     double duration, bool waits) {
        Notice n;
        n.icon.kind = icon;
        if (icon == Notice::Icon::Kind::key)
            n.icon.key = key;
        n.title = title;
        n.detail = detail;
        n.button = std::move(button);
        n.duration = duration;
        n.waits = waits;
        return n;
    };
    using IK = Notice::Icon::Kind;
    using AK = Notice::Action::Kind;
    const Notice::Button runIt{QStringLiteral("Run it"), Notice::Action::of(AK::runCommand)};
    const struct {
        const char* file;
        Notice notice;
        double remaining;
    } noticeRows[] = {
        {"notice-tap",
         notice(IK::key, QStringLiteral("Don’t tap. Hold down ") + key + QStringLiteral("."), QStringLiteral("Hold it while you speak. Let go and your words appear."),
                std::nullopt, 5, false),
         0.8},
        {"notice-off",
         notice(IK::commandMode, QStringLiteral("Command Mode is off"), QStringLiteral("Turn it on to change text with your voice."),
                Notice::Button{QStringLiteral("Open settings"), Notice::Action::of(AK::commandModeSettings)}, 7, false),
         0.6},
        {"notice-sounded",
         notice(IK::commandMode, QStringLiteral("That sounded like a command"), QStringLiteral("Next time hold ") + key + QStringLiteral(" and control."), runIt, 9, false),
         0.9},
        {"notice-sounded-terminal",
         notice(IK::commandMode, QStringLiteral("That sounded like a command"),
                QStringLiteral("Your words are in History. Next time hold ") + key + QStringLiteral(" and control."), runIt, 9, false),
         0.9},
        {"notice-mic",
         notice(IK::mic, PillNote::microphoneUnavailable().title, PillNote::microphoneUnavailable().detail,
                Notice::Button{QStringLiteral("Choose mic"), Notice::Action::fixing(PillNote::Action::microphone)}, 5, true),
         0},
        {"notice-unread",
         notice(IK::commandMode, QStringLiteral("Couldn’t read this window"), QStringLiteral("Select the text you mean, then ask again."),
                std::nullopt, 7, false),
         0.7},
    };
    for (const auto& row : noticeRows) {
        auto model = std::make_shared<NoticeModel>();
        model->notice = row.notice;
        model->remaining = row.remaining;
        write(over(model, [](NoticeModel* m) { return NoticeCardView(m); }).padding(16).background(ColorView(Color::rgb(26, 28, 31))),
              QString::fromLatin1(row.file), folder);
    }
}

bool page(const QDir& folder)
{
    const std::shared_ptr<DictationStore> store = render::sampleStore();
    if (!store)
        return false;
    Account account;
    account.setPreviewing(true);
    account.setEmailForPreview(render::sampleEmail());
    account.setStateForPreview(Account::State::active);
    MainModel::Services services;
    services.fullName = render::sampleFullName;
    services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
    MainModel model(store, account, std::move(services));
    render::waitForLoad(model);

    // Every setting the shots change lives in a scratch store: the user's stay as they are.
    TovikSettings::withDefaults([&] {
        LibraryPages pages(model);
        MainViewActions actions;
        actions.library = &pages;
        CommandModePageModel& page = *pages.commandMode;
        page.reload();
        CommandPersonalization prefs = TovikSettings::commandPersonalization();
        prefs.aboutMe = QStringLiteral("Founder of a small studio in Lima. Sign off as Tamsel.");
        page.setPrefs(prefs);
        model.setSection(MainSection::commandMode);
        const RenderScenario base = model.scenario();
        const auto shot = [&](const char* name, CommandScenario part, ui::ShownState shown = {}) {
            RenderScenario scenario = base;
            scenario.command = std::move(part);
            scenario.shown = std::move(shown);
            model.setScenario(std::move(scenario));
            render::writePng(MainView(model, account, actions), QString::fromLatin1(name), folder, {QSizeF(1440, 900), 1});
        };
        const SavedCommand fresh{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), QString(), QString(), false};
        // The page's own state first: a fresh page starts with nothing selected.
        shot("command", {});
        // A starter's row lit, known by its name.
        QString politeNo;
        for (const SavedCommand& starter : SavedCommand::starters())
            if (starter.id == QStringLiteral("starter.politeNo"))
                politeNo = starter.name;
        shot("command-hover", {}, {.hovered = {politeNo}});
        shot("command-selected-summary", {.mode = TryMode::selected, .phrase = Phrase::summary});
        shot("command-add", {.editing = fresh});
        shot("command-edit", {.editing = SavedCommand::starters().first()});
        page.setReadScreen(false);
        shot("command-screen-off", {});
        model.setScenario(base);
    });
    return true;
}

void render(const QDir& folder)
{
    QDir().mkpath(folder.absolutePath());
    if (!page(folder)) {
        std::fprintf(stderr, "tovik: the sample history cannot be made\n");
        render::renderExitStatus() = 1;
        return;
    }
    notes(folder);
    std::printf("Wrote Command Mode renders to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

} // namespace tovik::CommandSnapshots
