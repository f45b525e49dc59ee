#include "app/clicktest/click_context.h"
#include "app/clicktest/keyboard_walk.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/history_page/history_model.h"
#include "app/history_page/history_range.h"
#include "core/insights/home_stage.h"
#include "app/library_pages/library_pages.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_pages.h"
#include "app/practice/practice_lesson.h"
#include "app/practice/teach_steps.h"
#include "app/reveal/reveal_model.h"
#include "app/settings/settings_model.h"
#include "app/shell/launch_options.h"
#include "app/snippets_page/snippets_page_model.h"

#include <QApplication>

namespace tovik::clicktest {

namespace {

using S = MainSection;

// The page under every modal of the main window: the sidebar's last row.
const QStringList kUnder = {QStringLiteral("Send feedback")};

// The front window of the program other than the main one (a pop-up, a card, a sheet); a
// tip shown for the focused control is none of these.
QWidget* frontOther(const QWidget& main)
{
    QWidget* front = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && !w->isMinimized() && w->width() > 1 && w->height() > 1 &&
            !w->inherits("QTipLabel"))
            front = w;
    return front;
}

} // namespace

QList<Check> keyboardChecks(ClickContext& c)
{
    MainModel& m = c.model;
    QList<Check> list;
    const auto add = [&list, &c](KeyboardWalk walk) { list.append(keyboardWalkCheck(std::move(walk), c.window)); };
    const auto fresh = [&m, &c](S section) {
        c.closeMenus();
        m.go({section, std::nullopt});
    };
    // The main window with Qt's key events: every stop named, round and back.
    add({.name = QStringLiteral("Keyboard › Main window: Tab through, Space presses"),
         .setUp = [fresh] { fresh(S::home); },
         .keys = KeyPath::Qt,
         // The sidebar's sections are one stop: Down goes from Home to History, Space opens it.
         .pressName = QStringLiteral("Home"),
         .moveKeys = {Qt::Key_Down},
         .pressed = [&m] { return m.section() == S::history; }});
    // Each of the other sections, from its first control round and back; Space on the
    // sidebar's stop keeps the section.
    const std::pair<const char*, S> sections[] = {{"History", S::history},   {"Insights", S::insights},
                                                  {"Cabinet", S::cabinet},   {"Dictionary", S::dictionary},
                                                  {"Snippets", S::snippets}, {"Style", S::style},
                                                  {"Command Mode", S::commandMode}};
    for (const auto& [title, section] : sections)
        add({.name = QStringLiteral("Keyboard › ") + QString::fromUtf8(title) + QStringLiteral(": Tab through, Space presses"),
             .setUp = [fresh, section] { fresh(section); },
             .pressName = QString::fromUtf8(title),
             .pressed = [&m, section] { return m.section() == section; },
             .maxTabs = 120});
    // The settings window with real key presses through the desktop: Tab never leaves it, and the
    // page under it is not in the tree.
    add({.name = QStringLiteral("Keyboard › Settings: Tab stays inside, the page under it is hidden"),
         .setUp =
             [&m, fresh] {
                 fresh(S::home);
                 m.openSettings(SettingsPage::general);
             },
         .keys = KeyPath::Desktop,
         .modal = QStringLiteral("Settings"),
         .hidden = {QStringLiteral("Send feedback"), QStringLiteral("Invite a friend")},
         // Space on Account in the list of pages opens it.
         .pressName = settingsPageTitle(SettingsPage::account),
         .pressed = [&m] { return m.settingsOpen() && m.settingsPage() == SettingsPage::account; }});
    // Every other settings page.
    const std::pair<const char*, SettingsPage> pages[] = {{"Pill", SettingsPage::pill},
                                                          {"Feel", SettingsPage::feel},
                                                          {"Account", SettingsPage::account},
                                                          {"Privacy", SettingsPage::privacy},
                                                          {"Developer", SettingsPage::developer}};
    for (const auto& [title, page] : pages)
        add({.name = QStringLiteral("Keyboard › Settings › ") + QString::fromUtf8(title) + QStringLiteral(" page"),
             .setUp =
                 [&m, fresh, page] {
                     fresh(S::home);
                     m.openSettings(page);
                 },
             .modal = QStringLiteral("Settings"),
             .hidden = kUnder,
             // Space on the page's own row in the list of pages keeps it.
             .pressName = settingsPageTitle(page),
             .pressed = [&m, page] { return m.settingsOpen() && m.settingsPage() == page; }});

    // The History detail of the newest dictation.
    if (!m.recent().isEmpty())
        add({.name = QStringLiteral("Keyboard › History › the detail"),
             .setUp =
                 [&m, fresh, id = m.recent().first().id] {
                     fresh(S::history);
                     if (id)
                         m.history().setSelection(HistoryItemID::dictation(*id));
                 },
             .pressName = QStringLiteral("History"),
             .pressed = [&m] { return m.section() == S::history; },
             .maxTabs = 120});

    // History's menus by keys alone: Space opens, the arrows and a letter move, Return
    // picks, Escape closes, and the focus comes back to the button that opened it.
    const auto menuShown = [&c] { return frontOther(c.window) != nullptr; };
    const auto menuGone = [&c] { return frontOther(c.window) == nullptr; };
    const auto inMenu = [&c] { return frontOther(c.window); };
    if (!m.recent().isEmpty())
        add({.name = QStringLiteral("Keyboard › History › the detail's menu: arrows, a letter, Escape, Return"),
             .setUp =
                 [&m, fresh, id = m.recent().first().id] {
                     m.setReportTarget(std::nullopt);
                     fresh(S::history);
                     if (id)
                         m.history().setSelection(HistoryItemID::dictation(*id));
                 },
             .pressName = QStringLiteral("More actions"),
             .pressed = menuShown,
             .maxTabs = 120,
             .surface = inMenu,
             .then = {{Qt::Key_Down, {}, menuShown},
                      {Qt::Key_D, QStringLiteral("Delete"), menuShown},
                      {Qt::Key_R, QStringLiteral("Report a problem"), menuShown},
                      {Qt::Key_Escape, QStringLiteral("More actions"), menuGone},
                      {Qt::Key_Return, QStringLiteral("Report a problem"), menuShown},
                      {Qt::Key_Return, {}, [&m, menuGone] { return menuGone() && m.reportTarget().has_value(); }}}});
    const QDateTime now = m.history().now();
    const QString today = HistoryRanges::title(HistoryRange::today, now);
    const QString allTime = HistoryRanges::title(HistoryRange::all, now);
    add({.name = QStringLiteral("Keyboard › History › the date menu: a letter moves, Return picks"),
         .setUp =
             [&m, fresh] {
                 m.setReportTarget(std::nullopt);
                 fresh(S::history);
                 m.history().setRange(HistoryRange::all);
             },
         .pressName = allTime,
         .pressed = menuShown,
         .maxTabs = 120,
         .surface = inMenu,
         .then = {{Qt::Key_Down, HistoryRanges::title(HistoryRange::week, now), menuShown},
                  {Qt::Key_A, allTime, menuShown},
                  {Qt::Key_T, today, menuShown},
                  {Qt::Key_Return, today, [&m, menuGone] { return menuGone() && m.history().range() == HistoryRange::today; }},
                  {Qt::Key_Space, today, menuShown},
                  {Qt::Key_End, allTime, menuShown},
                  {Qt::Key_Return, allTime, [&m, menuGone] { return menuGone() && m.history().range() == HistoryRange::all; }}}});

    // Insights' Share button opens the sheet; Escape closes it and the focus is back on Share.
    RevealModel& shareReveal = m.pages().reveal;
    add({.name = QStringLiteral("Keyboard › Insights › Share opens the sheet, Escape closes it"),
         .setUp =
             [fresh, &shareReveal] {
                 shareReveal.closeShare();
                 fresh(S::insights);
             },
         .pressName = QStringLiteral("Share"),
         .pressed = [&shareReveal] { return shareReveal.share().has_value(); },
         .maxTabs = 120,
         .surface = inMenu,
         .then = {{Qt::Key_Escape, QStringLiteral("Share"), [&shareReveal] { return !shareReveal.share(); }}}});

    // The modals over the window: each walked round, then closed by Space on its Cancel,
    // Close or Done.
    const QStringList closers = {QStringLiteral("Cancel"), QStringLiteral("Close"), QStringLiteral("Done"),
                                 QStringLiteral("Not now"), QStringLiteral("Close the gallery"), QStringLiteral("Fold away")};
    const auto modalWalk = [&add, closers](const QString& name, std::function<void()> setUp, std::function<bool()> closed,
                                           std::function<QWidget*()> surface = {}, QStringList under = kUnder,
                                           bool boxTakesKeyboard = false) {
        add({.name = QStringLiteral("Keyboard › ") + name + QStringLiteral(": Tab stays inside, Space closes"),
             .setUp = std::move(setUp),
             // A sheet is a window of its own: a Tab out of it lands on nothing there.
             .modal = surface ? QString() : anyModal,
             .hidden = under,
             .pressAny = closers,
             .pressed = std::move(closed),
             .surface = std::move(surface),
             .boxTakesKeyboard = boxTakesKeyboard});
    };
    // The settings window's modals.
    const std::tuple<const char*, SettingsPage, SettingsModal> modals[] = {
        {"Shortcuts", SettingsPage::general, SettingsModal::shortcuts},
        {"Microphone", SettingsPage::general, SettingsModal::microphone},
        {"Language", SettingsPage::general, SettingsModal::language},
        {"Delete history", SettingsPage::privacy, SettingsModal::deleteHistory},
        {"Delete account", SettingsPage::account, SettingsModal::deleteAccount},
        {"Invite", SettingsPage::account, SettingsModal::invite},
    };
    for (const auto& [title, page, modal] : modals)
        modalWalk(QStringLiteral("Settings › ") + QString::fromUtf8(title) + QStringLiteral(" modal"),
                  [&m, fresh, page, modal] {
                      fresh(S::home);
                      m.openSettings(page, modal);
                  },
                  [&m] { return !m.route().settings() || !m.route().settings()->modal; });

    // The library's editors and imports.
    DictionaryPageModel& dictionary = *c.library.dictionary;
    SnippetsPageModel& snippets = *c.library.snippets;
    modalWalk(
        QStringLiteral("Dictionary › Add word"),
        [fresh, &dictionary] {
            fresh(S::dictionary);
            dictionary.addWord();
        },
        [&dictionary] { return !dictionary.editor(); });
    modalWalk(
        QStringLiteral("Dictionary › Import"),
        [fresh, &dictionary] {
            fresh(S::dictionary);
            dictionary.setImporting(true);
        },
        [&dictionary] { return !dictionary.importing(); });
    modalWalk(
        QStringLiteral("Snippets › Add snippet"), [&m] { m.go({S::snippets, LibraryRequest::snippet}); },
        [&snippets] { return !snippets.editor(); });
    modalWalk(
        QStringLiteral("Snippets › Import"),
        [fresh, &snippets] {
            fresh(S::snippets);
            snippets.setImporting(true);
        },
        [&snippets] { return !snippets.importing(); });
    modalWalk(
        QStringLiteral("Report"),
        [fresh, &m] {
            fresh(S::home);
            m.sendFeedback();
        },
        // Titled "Send feedback" itself: the sidebar's other last row stands for the page.
        [&m] { return !m.reportTarget(); }, {}, {QStringLiteral("Invite a friend")});
    modalWalk(
        QStringLiteral("Invite a friend"),
        [fresh, &m] {
            fresh(S::home);
            m.openInvite();
        },
        [&m] { return !m.route().invite(); });
    // The practice lessons.
    TeachSteps& teach = m.teach();
    for (const PracticeLesson lesson : PracticeLessons::allCases())
        modalWalk(
            QStringLiteral("Practice › ") + PracticeLessons::rawValue(lesson),
            [fresh, &teach, lesson] {
                fresh(S::home);
                teach.setPractice(lesson);
            },
            [&teach] { return !teach.practice(); }, {}, kUnder, true);

    // The reveal card, the share sheet over the window and the exhibition.
    RevealModel& reveal = m.pages().reveal;
    modalWalk(
        QStringLiteral("Reveal card"),
        [fresh, &reveal] {
            fresh(S::home);
            reveal.showCard(HomeStage::Fold::profile());
        },
        [&reveal] { return !reveal.card(); });
    modalWalk(
        QStringLiteral("Share sheet"),
        [fresh, &m, &reveal] {
            reveal.closeCard();
            fresh(S::insights);
            Reveal::shareProfile(m);
        },
        [&reveal] { return !reveal.share(); }, [&c] { return frontOther(c.window); });
    modalWalk(
        QStringLiteral("Exhibition"),
        [fresh, &m, &reveal] {
            reveal.closeShare();
            fresh(S::cabinet);
            m.openExhibition(1000);
        },
        [&m] { return !m.exhibition(); });
    return list;
}

} // namespace tovik::clicktest
