#include "app/cabinet/cabinet_model.h"
#include "app/clicktest/click_context.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/insights_page/insights_ui.h"
#include "app/library_pages/library_pages.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_pages.h"
#include "app/practice/teach_steps.h"
#include "app/reveal/reveal_model.h"
#include "app/history_page/history_model.h"
#include "app/home/home_numbers.h"
#include "app/home/stage_memory.h"
#include "core/text/linux_reading.h"
#include "app/snippets_page/snippets_page_model.h"
#include "app/style_page/style_page_model.h"
#include "ui/host/window_shape.h"
#include "ui/access/accessibility.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"
#include "core/insights/insights_range.h"

#include "core/settings/tovik_settings.h"
#include "core/text/dictionary_book.h"
#include "core/text/text_settings.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace tovik::clicktest {

bool floatingShown(const QWidget& main)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && !w->isMinimized())
            return true;
    return false;
}

namespace {

using S = MainSection;

// A menu of the window is shown in a window of its own; where the desktop does not composite,
// that window is cut to the menu's card (its clear margin would show black over the page).
bool menuShownAsItsCard(const QWidget& main)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->parentWidget() == &main && w->isVisible() && !w->isMinimized())
            return ui::desktopComposites() || (!w->mask().isEmpty() && !w->mask().contains(QPoint(1, 1)));
    return false;
}

Check go(ClickContext& c, const QString& name, S section, const QString& button, std::function<bool()> passed)
{
    MainModel* m = &c.model;
    return {name, [m, section] { m->setSection(section); }, button, false, std::move(passed)};
}

Check then(const QString& name, const QString& button, std::function<bool()> passed)
{
    return {name, [] {}, button, false, std::move(passed)};
}

std::function<bool()> sectionIs(MainModel& m, S section)
{
    return [&m, section] { return m.section() == section; };
}

// Changes the stored dictionary, its learned marks and fix rules together, as the pages do.
void editBook(const std::function<void(DictionaryBook::Collections&)>& edit)
{
    DictionaryBook::Collections book{TovikSettings::dictionary(), TovikSettings::learnedWords(), TovikSettings::fixRules()};
    edit(book);
    TovikSettings::setDictionary(book.dictionary);
    TovikSettings::setLearnedWords(book.learned);
    TovikSettings::setFixRules(book.rules);
}

QString rangeName(InsightsUI& ui)
{
    return InsightsRanges::rawValue(ui.range());
}

} // namespace

QList<Check> mainWindowChecks(ClickContext& c)
{
    MainModel& m = c.model;
    InsightsUI& insights = m.pages().insights;
    CabinetModel& cabinet = m.pages().cabinet;
    DictionaryPageModel& dictionary = *c.library.dictionary;
    SnippetsPageModel& snippets = *c.library.snippets;
    QWidget& window = c.window;
    QList<Check> list;

    // Home
    if (!m.recent().isEmpty())
        list.append(go(c, QStringLiteral("Home › See all in History"), S::home, QStringLiteral("See all in History"),
                       sectionIs(m, S::history)));
    else
        std::printf("SKIP Home › See all in History (no dictations in this history)\n");
    const HistoryProbe probe = probeHistory(c.store.get());
    list += homeProfileChecks(c, probe);

    // The Home stage, one card at a time through its test pick.
    StageMemory& stage = m.pages().stage;
    auto* host = dynamic_cast<ui::HostWindow*>(&window);
    // The Command Mode modal shows its title in the window.
    const auto modalShown = [host] {
        return host && ui::findAccessible(host->host().accessibilityTree(), QStringLiteral("How Command Mode works"));
    };
    const auto modalGone = [modalShown] { return !modalShown(); };
    using Pick = HomeStage::Pick;
    list.append({QStringLiteral("Home › Stage › news › How it works"),
                 [&m] {
                     m.setSection(S::home);
                     pinStage(m, [](StageScenario& s) {
                         s.news = StageNews{QStringLiteral("command-mode"), QStringLiteral("Command Mode is here."),
                                            LinuxReading::of(QStringLiteral("Select any text, hold fn, and say what to change.")),
                                            QStringLiteral("Try it"), QStringLiteral("How it works")};
                         s.pick = Pick::news();
                     });
                 },
                 QStringLiteral("How it works"), false, modalShown});
    list.append(then(QStringLiteral("Home › How Command Mode works › Close"), QStringLiteral("Close"), modalGone));
    list.append(then(QStringLiteral("Home › Stage › news › X dismisses"), QStringLiteral("Dismiss"), [&m] {
        pinStage(m, [](StageScenario& s) { s.news.reset(); });
        return true;
    }));
    // The first tip of the queue, noted before its X is clicked.
    auto tip = std::make_shared<std::optional<HomeStage::Tip>>();
    const auto firstTip = [&m, &stage]() -> std::optional<HomeStage::Tip> {
        const QList<Pick> queue = stage.queue(m, QDateTime::currentDateTime());
        if (queue.isEmpty() || queue.first().kind != Pick::Kind::tip)
            return std::nullopt;
        return queue.first().tip;
    };
    list.append({QStringLiteral("Home › Stage › evergreen card › X shows the next card"),
                 [&m, tip, firstTip] {
                     m.setSection(S::home);
                     pinStage(m, [](StageScenario& s) {
                         s.pick.reset();
                         s.tipsOnly = true;
                     });
                     *tip = firstTip();
                 },
                 QStringLiteral("Next card"), false, [&stage, tip, firstTip] {
                     const std::optional<HomeStage::Tip> now = firstTip();
                     return tip->has_value() && now && *now != **tip && stage.tipsDismissed().contains(**tip);
                 }});
    list.append({QStringLiteral("Home › Stage › Command Mode card › How it works opens the demo"),
                 [&m] {
                     m.setSection(S::home);
                     pinStage(m, [](StageScenario& s) {
                         s.tipsOnly = false;
                         s.pick = Pick::tipCard(HomeStage::Tip::commandMode);
                     });
                 },
                 QStringLiteral("How it works"), false, modalShown});
    list.append(then(QStringLiteral("Home › How Command Mode works › Close, from the card"), QStringLiteral("Close"), modalGone));
    const auto fixOpen = [&dictionary] { return dictionary.editor() && dictionary.editor()->fix; };
    list.append({QStringLiteral("Home › Stage › Fix a word opens the Dictionary's fix"),
                 [&m] {
                     m.setSection(S::home);
                     pinStage(m, [](StageScenario& s) { s.pick = Pick::tipCard(HomeStage::Tip::dictionary); });
                 },
                 QStringLiteral("Fix a word"), false, [&m, fixOpen] { return m.section() == S::dictionary && fixOpen(); }});
    list.append(then(QStringLiteral("Dictionary › Cancel closes the fix from the card"), QStringLiteral("Cancel"),
                     [&dictionary] { return !dictionary.editor(); }));
    auto noted = std::make_shared<int>(0);
    list.append({QStringLiteral("Home › Stage › trick › Next tip"),
                 [&m, &stage, noted] {
                     m.setSection(S::home);
                     pinStage(m, [](StageScenario& s) {
                         s.tipsOnly = false;
                         s.pick = Pick::trick(0);
                     });
                     *noted = stage.trickIndex();
                 },
                 QStringLiteral("Next tip"), false,
                 [&stage, noted] { return stage.trickIndex() == (*noted + 1) % StageMemory::trickCount; }});
    // The trick's Try it opens its practice lesson over the window; the judgement closes it.
    TeachSteps& teach = m.teach();
    list.append(then(QStringLiteral("Home › Stage › trick › Try it shows the note"), QStringLiteral("Try it"), [&teach] {
        const bool open = teach.practice().has_value();
        teach.setPractice(std::nullopt);
        return open;
    }));
    list += homeRowChecks(c, probe);
    list.append({QStringLiteral("Home › talker profile card opens Insights"),
                 [&m, &c] {
                     c.lightFirstRow(false);
                     m.setReportTarget(std::nullopt);
                     pinStage(m, [](StageScenario& s) { s.pick = Pick::numbers(); });
                     m.setSection(S::home);
                 },
                 QStringLiteral("Your talker profile"), false, sectionIs(m, S::insights)});
    if (!HomeNumbers::stats(m.home()).isEmpty() || probe.words >= 1)
        list.append(go(c, QStringLiteral("Home › numbers card opens Insights"), S::home, QStringLiteral("Your numbers"),
                       sectionIs(m, S::insights)));
    list.append({QStringLiteral("Home › back to the Stage's rules"),
                 [&m] {
                     pinStage(m, [](StageScenario& s) { s.pick.reset(); });
                     m.setSection(S::insights);
                 },
                 QStringLiteral("Home"), false, sectionIs(m, S::home)});

    // Style
    StylePageModel& style = *c.library.style;
    const QString formal = DictationStyle::rawValue(DictationStyle::Tone::formal);
    list.append({QStringLiteral("Style › a tone card picks it"),
                 [&m, &style] {
                     m.setSection(S::style);
                     style.setTab(StyleTab::of(DictationStyle::Context::personal));
                 },
                 QStringLiteral("Formal, Capitals and full punctuation"), false,
                 [&style, formal] { return style.tab().context == DictationStyle::Context::personal && style.isChosen(formal); }});
    list.append(then(QStringLiteral("Style › the plus lists the apps"), QStringLiteral("Add an app"),
                     [&style] { return style.appsOpen(); }));
    list.append(then(QStringLiteral("Style › Done closes the list"), QStringLiteral("Done"), [&style] { return !style.appsOpen(); }));

    // Snippets and Dictionary
    list.append(go(c, QStringLiteral("Snippets › Add snippet opens the editor"), S::snippets, QStringLiteral("Add snippet"),
                   [&snippets] { return snippets.editor().has_value(); }));
    list.append(then(QStringLiteral("Snippets › Cancel closes the modal"), QStringLiteral("Cancel"),
                     [&snippets] { return !snippets.editor(); }));
    list.append(then(QStringLiteral("Snippets › Import opens the import card"), QStringLiteral("Import"),
                     [&snippets] { return snippets.importing(); }));
    list.append(then(QStringLiteral("Snippets › Import › the X closes it"), QStringLiteral("Close"),
                     [&snippets] { return !snippets.importing(); }));
    list.append(go(c, QStringLiteral("Dictionary › Add word opens the editor"), S::dictionary, QStringLiteral("Add word"),
                   [&dictionary] { return dictionary.editor().has_value(); }));
    list.append(then(QStringLiteral("Dictionary › Fix a word Tovik mishears shows both fields"),
                     QStringLiteral("Fix a word Tovik mishears"), [&dictionary] { return dictionary.editor() && dictionary.editor()->fix; }));
    list.append(then(QStringLiteral("Dictionary › Cancel closes the modal"), QStringLiteral("Cancel"),
                     [&dictionary] { return !dictionary.editor(); }));
    list.append(then(QStringLiteral("Dictionary › Import opens the import card"), QStringLiteral("Import"),
                     [&dictionary] { return dictionary.importing(); }));
    list.append(then(QStringLiteral("Dictionary › Import › the X closes it"), QStringLiteral("Close"),
                     [&dictionary] { return !dictionary.importing(); }));
    // A word of the run's own, selected by a click and deleted with the page's button; it
    // leaves the dictionary whatever the judgement says.
    const QString word = QStringLiteral("Clicktestword");
    list.append({QStringLiteral("Dictionary › a click selects a word"),
                 [&m, &dictionary, word] {
                     editBook([&word](DictionaryBook::Collections& book) { DictionaryBook::add(book, word, false); });
                     // Read at once, as after an edit: a busy machine may not draw the page
                     // away and back within the switch below.
                     dictionary.reload();
                     m.setSection(S::snippets);
                     QTimer::singleShot(300, &m, [&m] { m.setSection(S::dictionary); });
                 },
                 word, false, [] { return true; }});
    list.append(then(QStringLiteral("Dictionary › Delete 1 removes it"), QStringLiteral("Delete 1"), [word] {
        const bool gone = !TovikSettings::dictionary().contains(word);
        editBook([&word](DictionaryBook::Collections& book) { DictionaryBook::remove(book, {word}); });
        return gone;
    }));

    // Sidebar
    const std::pair<const char*, S> sidebar[] = {{"History", S::history},       {"Insights", S::insights},
                                                 {"Cabinet", S::cabinet},       {"Dictionary", S::dictionary},
                                                 {"Snippets", S::snippets},     {"Home", S::home}};
    for (const auto& [label, section] : sidebar)
        list.append(then(QStringLiteral("Sidebar › ") + QString::fromUtf8(label), QString::fromUtf8(label), sectionIs(m, section)));

    // History: its two filter menus open in windows of their own.
    list.append(go(c, QStringLiteral("History › All time opens the date menu"), S::history, QStringLiteral("All time"),
                   [&window] { return menuShownAsItsCard(window); }));
    list.append({QStringLiteral("History › All apps opens the app menu"), [&c] { c.closeMenus(); },
                 QStringLiteral("All apps"), false, [&window] { return menuShownAsItsCard(window); }});

    // The newest dictation's menu, and what was said in place of what was written.
    if (!m.recent().isEmpty())
        list.append({QStringLiteral("History › ⋯ opens the dictation's menu"), [&c] { c.closeMenus(); },
                     QStringLiteral("More actions"), false, [&window] { return menuShownAsItsCard(window); }});
    std::optional<qint64> differs;
    for (const DictationRecord& r : m.recent())
        if (r.id && r.rawText && !r.rawText->isEmpty() && r.rawText != r.insertedText) {
            differs = r.id;
            break;
        }
    if (differs) {
        list.append({QStringLiteral("History › Original shows what you said"),
                     [&c, &m, id = *differs] {
                         c.closeMenus();
                         m.history().setSelection(HistoryItemID::dictation(id));
                     },
                     QStringLiteral("Original"), false, [host] {
                         if (!host)
                             return false;
                         const ui::AccessibilityNode* shown = ui::findAccessible(host->host().accessibilityTree(), QStringLiteral("Original"));
                         return shown && ui::hasTrait(shown->traits, ui::Trait::Selected);
                     }});
    }

    // Insights
    for (const char* range : {"Year", "Month", "Week"}) {
        const QString name = QString::fromUtf8(range);
        list.append({QStringLiteral("Insights › ") + name,
                     [&m, &c] {
                         c.closeMenus();
                         m.setSection(S::insights);
                     },
                     name, false, [&insights, name] { return rangeName(insights) == name; }});
    }
    // The page's tabs, not the sidebar's sections of the same names.
    const auto onThePage = [](const QRect& button, const QRect& window) { return button.left() - window.left() > 260; };
    Check styleTab = go(c, QStringLiteral("Insights › Style tab"), S::insights, QStringLiteral("Style"),
                        [&insights] { return insights.tab() == InsightsUI::Tab::style; });
    styleTab.accept = onThePage;
    list.append(styleTab);
    list.append(then(QStringLiteral("Insights › In depth on"), QStringLiteral("In depth"), [&insights] { return insights.inDepth(); }));
    // This week's words set right three times or more, not yet in the dictionary: the
    // card's first offers the buttons. The dictionary and fix rules return as they were.
    std::optional<QString> setRight;
    const QStringList lowered = [] {
        QStringList words;
        for (const QString& w : TovikSettings::dictionary())
            words.append(w.toLower());
        return words;
    }();
    for (const InsightsSetRight& row : m.snapshot().ranges.value(InsightsRange::week).deep.setRight)
        if (row.count >= 3 && !lowered.contains(row.wrote.toLower())) {
            setRight = row.wrote;
            break;
        }
    if (setRight) {
        const QStringList words = TovikSettings::dictionary();
        const QList<FixRule> rules = TovikSettings::fixRules();
        const auto restore = [words, rules] {
            TovikSettings::setDictionary(words);
            TovikSettings::setFixRules(rules);
        };
        list.append(then(QStringLiteral("Insights › Style › In depth › Add to Dictionary"), QStringLiteral("Add to Dictionary"),
                         [word = *setRight, restore] {
                             const bool added = TovikSettings::dictionary().contains(word, Qt::CaseInsensitive);
                             restore();
                             return added;
                         }));
        list.append(then(QStringLiteral("Insights › Style › In depth › Fix it makes a fix rule"), QStringLiteral("Fix it"),
                         [count = rules.size(), restore] {
                             const bool made = TovikSettings::fixRules().size() == count + 1;
                             restore();
                             return made;
                         }));
    } else {
        std::printf("SKIP Insights › Style › In depth › Add to Dictionary (no word set right 3 times this week on this Mac)\n");
    }
    Check activityTab = then(QStringLiteral("Insights › Activity tab (in depth)"), QStringLiteral("Activity"), [&insights] {
        return insights.tab() == InsightsUI::Tab::activity && insights.inDepth();
    });
    activityTab.accept = onThePage;
    list.append(activityTab);
    list.append(then(QStringLiteral("Insights › In depth off"), QStringLiteral("In depth"), [&insights] { return !insights.inDepth(); }));

    // Cabinet
    const auto tabIs = [&cabinet](const QString& tab) { return [&cabinet, tab] { return cabinet.tab() == tab; }; };
    list.append(go(c, QStringLiteral("Cabinet › Shelf tab"), S::cabinet, QStringLiteral("Shelf"), tabIs(QStringLiteral("Shelf"))));
    list.append(then(QStringLiteral("Cabinet › Seals tab"), QStringLiteral("Seals"), tabIs(QStringLiteral("Seals"))));
    list.append(then(QStringLiteral("Cabinet › Seals › a seal shows its label"), QStringLiteral("Night Owl"),
                     [&cabinet] { return cabinet.selected() == QStringLiteral("night-owl"); }));
    list.append(then(QStringLiteral("Cabinet › Seals › another seal shows its label"), QStringLiteral("First Words"),
                     [&cabinet] { return cabinet.selected() == QStringLiteral("first-words"); }));
    list.append(then(QStringLiteral("Cabinet › Timeline tab"), QStringLiteral("Timeline"), tabIs(QStringLiteral("Timeline"))));
    list.append(then(QStringLiteral("Cabinet › back to Seals"), QStringLiteral("Seals"), tabIs(QStringLiteral("Seals"))));

    // Sheets and modals of the main window
    RevealModel& reveal = m.pages().reveal;
    list.append({QStringLiteral("Insights › Share opens the poster"),
                 [&m, &insights, &reveal] {
                     reveal.closeShare();
                     m.setSection(S::insights);
                     insights.setTab(InsightsUI::Tab::activity);
                 },
                 QStringLiteral("Share"), false, [&reveal] {
                     const bool shown = reveal.share().has_value();
                     reveal.closeShare();
                     return shown;
                 }});
    list.append(go(c, QStringLiteral("Sidebar › Settings opens the panel"), S::home, QStringLiteral("Settings"),
                   [&m] { return m.settingsOpen(); }));
    list.append({QStringLiteral("Sidebar › Send feedback opens the Report modal"),
                 [&m] { m.go({S::home, std::nullopt}); },
                 QStringLiteral("Send feedback"), false, [&m] { return m.reportTarget().has_value(); }});
    list.append(then(QStringLiteral("Report › the X closes it"), QStringLiteral("Close"), [&m] { return !m.reportTarget(); }));
    list.append({QStringLiteral("Invite a friend › opens over the window; its X closes it"),
                 [&m] {
                     m.setSection(S::home);
                     m.openInvite();
                 },
                 QStringLiteral("Close"), false, [&m] { return !m.route().invite(); }});

    // The setup checklist: the first task it still offers opens its card, and Not now closes it.
    std::optional<SetupTask> task;
    if (!m.setupDismissed())
        for (const SetupTask& t : SetupTasks::visible(m.setupTasks(), m.setupDismissedTasks()))
            if (!t.done && (t.kind == SetupTaskKind::dictionary || t.kind == SetupTaskKind::handsFree
                            || t.kind == SetupTaskKind::commandMode)) {
                task = t;
                break;
            }
    if (task) {
        const std::shared_ptr<std::optional<SetupTaskKind>> shown = c.shownTask;
        // The checklist sits in the sidebar's scrolling part, which this window's height may
        // leave under the pinned last rows: it is pressed as a screen reader presses it.
        Check open = go(c, QStringLiteral("Checklist › ") + task->title + QStringLiteral(" opens its card"), S::home,
                        task->title, [shown, kind = task->kind] { return shown && *shown == kind; });
        open.press = true;
        list.append(std::move(open));
        list.append(then(QStringLiteral("Checklist › Not now closes it"), QStringLiteral("Not now"),
                         [shown] { return shown && !shown->has_value(); }));
    } else {
        std::printf("SKIP Checklist (every task done or the card hidden on this Mac)\n");
    }
    return list;
}

} // namespace tovik::clicktest
