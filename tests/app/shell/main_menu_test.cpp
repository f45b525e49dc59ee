#include "app/shell/about_window.h"
#include "app/shell/main_menu.h"
#include "app/design/calm.h"
#include "ui/access/accessibility.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/view/selectable_text.h"
#include "app/shell/status_menu.h"
#include "app/shell/status_fake_menu_target.h"
#include "support/test_support.h"

#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QFile>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Qt's own step of a key's delivery: the shortcuts first (true when one took the key).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace tovik {
namespace {

const MenuRow* find(const QList<MainMenu::Menu>& menus, const QString& title)
{
    for (const MainMenu::Menu& menu : menus)
        for (const MenuRow& row : menu.rows)
            if (row.title == title)
                return &row;
    return nullptr;
}

QAction* actionOf(QMenuBar& bar, const QString& title)
{
    for (QAction* top : bar.actions())
        for (QAction* action : top->menu()->actions())
            if (action->text() == title)
                return action;
    return nullptr;
}

TEST(MainMenuTest, MenusInOrderWithTheirItems)
{
    const QList<MainMenu::Menu> menus = MainMenu::menus();
    QStringList tops;
    for (const MainMenu::Menu& menu : menus)
        tops.append(menu.title);
    EXPECT_EQ(tops, (QStringList{QStringLiteral("Tovik"), QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View"),
                                 QStringLiteral("Window"), QStringLiteral("Help")}));

    struct Expected {
        QString title;
        QString shortcut;
        MenuCommand command;
    };
    const Expected expected[] = {
        {QStringLiteral("About Tovik"), {}, MenuCommand::about},
        {QStringLiteral("Settings…"), QStringLiteral("Ctrl+,"), MenuCommand::showSettings},
        {QStringLiteral("Hide Tovik"), QStringLiteral("Ctrl+H"), MenuCommand::hide},
        {QStringLiteral("Quit Tovik"), QStringLiteral("Ctrl+Q"), MenuCommand::quit},
        {QStringLiteral("Close Window"), QStringLiteral("Ctrl+W"), MenuCommand::closeWindow},
        {QStringLiteral("Undo"), QStringLiteral("Ctrl+Z"), MenuCommand::undo},
        {QStringLiteral("Redo"), QStringLiteral("Ctrl+Shift+Z"), MenuCommand::redo},
        {QStringLiteral("Cut"), QStringLiteral("Ctrl+X"), MenuCommand::cut},
        {QStringLiteral("Copy"), QStringLiteral("Ctrl+C"), MenuCommand::copy},
        {QStringLiteral("Paste"), QStringLiteral("Ctrl+V"), MenuCommand::paste},
        {QStringLiteral("Select All"), QStringLiteral("Ctrl+A"), MenuCommand::selectAll},
        {QStringLiteral("Minimize"), QStringLiteral("Ctrl+M"), MenuCommand::minimize},
        {QStringLiteral("Zoom"), {}, MenuCommand::zoom},
        {QStringLiteral("Bring All to Front"), {}, MenuCommand::bringAllToFront},
        {QStringLiteral("Send Feedback…"), {}, MenuCommand::sendFeedbackFromMenu},
    };
    for (const Expected& e : expected) {
        const MenuRow* row = find(menus, e.title);
        ASSERT_NE(row, nullptr) << e.title.toStdString();
        EXPECT_EQ(row->shortcut.toString(), e.shortcut) << e.title.toStdString();
        EXPECT_EQ(row->command, e.command) << e.title.toStdString();
    }
    // Only Redo carries a modifier besides Ctrl.
    for (const MainMenu::Menu& menu : menus)
        for (const MenuRow& row : menu.rows)
            if (!row.shortcut.isEmpty() && row.title != QStringLiteral("Redo")) {
                EXPECT_EQ(row.shortcut[0].keyboardModifiers(), Qt::ControlModifier) << row.title.toStdString();
            }
}

TEST(MainMenuTest, ViewMenuHasTheSectionsInOrderWithCtrlDigits)
{
    const MainMenu::Menu view = MainMenu::menus().at(3);
    const QList<MainSection>& sections = MainSections::allCases();
    ASSERT_EQ(view.rows.size(), 8);
    const QStringList titles = {QStringLiteral("Home"),    QStringLiteral("History"),    QStringLiteral("Insights"),
                                QStringLiteral("Cabinet"), QStringLiteral("Dictionary"), QStringLiteral("Snippets"),
                                QStringLiteral("Style"),   QStringLiteral("Command Mode")};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(view.rows[i].title, titles[i]);
        EXPECT_EQ(view.rows[i].section, sections[i]);
        EXPECT_EQ(view.rows[i].command, MenuCommand::goToSection);
        EXPECT_EQ(view.rows[i].shortcut.toString(), QStringLiteral("Ctrl+%1").arg(i + 1));
    }
}

TEST(MainMenuTest, MenuBarItemsRunTheirCommands)
{
    test::FakeMenuTarget target;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new QLineEdit(QStringLiteral("hello"), &window);
    layout->addWidget(editor);
    QMenuBar* bar = MainMenu::install(window, target);
    EXPECT_EQ(layout->menuBar(), bar);

    actionOf(*bar, QStringLiteral("Insights"))->trigger();
    actionOf(*bar, QStringLiteral("Quit Tovik"))->trigger();
    actionOf(*bar, QStringLiteral("Settings…"))->trigger();
    actionOf(*bar, QStringLiteral("Send Feedback…"))->trigger();
    EXPECT_EQ(target.calls, (QStringList{QStringLiteral("goToSection Insights"), QStringLiteral("quit"),
                                         QStringLiteral("showSettings"), QStringLiteral("sendFeedbackFromMenu")}));

    // Edit commands reach the editor in focus.
    window.show();
    QApplication::setActiveWindow(&window);
    editor->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == editor; }));
    actionOf(*bar, QStringLiteral("Select All"))->trigger();
    EXPECT_EQ(editor->selectedText(), QStringLiteral("hello"));
    actionOf(*bar, QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(editor->text(), QString());
    actionOf(*bar, QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(editor->text(), QStringLiteral("hello"));

    // Close Window closes the window in front.
    actionOf(*bar, QStringLiteral("Close Window"))->trigger();
    EXPECT_FALSE(window.isVisible());
}

// A key pressed in the window as the window system hands it on: the window's shortcuts are
// offered it first (a menu item's Ctrl+C), and unless one takes it, it reaches the focus.
void pressInWindow(QWidget& focus, int key, const QString& text)
{
    if (qt_sendShortcutOverrideEvent(&focus, 0, key, Qt::ControlModifier, text))
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QApplication::sendEvent(&focus, &press);
}

// With the main menu in the window (with or without the status rows a missing tray adds),
// the Edit menu's Ctrl+C and Ctrl+A reach a selected text in the focused view host, and its
// Copy item picked from the menu copies it too.
TEST(MainMenuTest, TheEditKeysReachTheSelectedTextOfAView)
{
    const QString said = QStringLiteral("Copied from a window with its menu bar");
    const QString untouched = QStringLiteral("(as it was)");
    for (const bool withStatusRows : {false, true}) {
        test::FakeMenuTarget target;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* host = new ui::ViewHost([said] { return ui::SelectableText(said); });
        layout->addWidget(host);
        QMenuBar* bar = MainMenu::install(window, target, withStatusRows);
        window.resize(600, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        host->setFocus();
        ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == host; }));
        host->renderNow();
        const ui::AccessibilityNode* node = ui::findAccessible(host->accessibilityTree(), said);
        ASSERT_TRUE(node);
        const QRectF text = node->frame;
        host->pointerPress({text.left() + 0.5, text.center().y()});
        host->pointerMove({text.center().x(), text.center().y()});
        host->pointerRelease({text.center().x(), text.center().y()});
        host->renderNow();

        QGuiApplication::clipboard()->setText(untouched);
        pressInWindow(*host, Qt::Key_C, QStringLiteral("c"));
        const QString part = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(part != untouched && !part.isEmpty() && part.size() < said.size() && said.startsWith(part))
            << withStatusRows << " " << part.toStdString();
        pressInWindow(*host, Qt::Key_A, QStringLiteral("a"));
        host->renderNow();
        pressInWindow(*host, Qt::Key_C, QStringLiteral("c"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), said) << withStatusRows;

        QGuiApplication::clipboard()->setText(untouched);
        actionOf(*bar, QStringLiteral("Copy"))->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), said) << withStatusRows;
        EXPECT_TRUE(target.calls.isEmpty());
    }
}

TEST(MainMenuTest, AboutOpensOneWindowInTheCalmLook)
{
    test::FakeMenuTarget target;
    QWidget window;
    new QVBoxLayout(&window);
    QMenuBar* bar = MainMenu::install(window, target);
    const auto aboutWindows = [] {
        QList<ui::HostWindow*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* host = qobject_cast<ui::HostWindow*>(w); host && host->isVisible())
                found.append(host);
        return found;
    };
    actionOf(*bar, QStringLiteral("About Tovik"))->trigger();
    actionOf(*bar, QStringLiteral("About Tovik"))->trigger();
    const QList<ui::HostWindow*> shown = aboutWindows();
    ASSERT_EQ(shown.size(), 1) << "asked twice, one window";
    ui::HostWindow* about = shown.first();
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Tovik"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible()) << "no stock message box";
    about->host().renderNow();
    const ui::AccessibilityNode* text =
        ui::findAccessible(about->host().accessibilityTree(), QStringLiteral("Tovik, ") + AboutWindow::versionLine());
    ASSERT_TRUE(text);
    // Everything shows whole inside the window, on the calm window colour.
    EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(about->size())).contains(text->frame));
    ui::RenderOptions options;
    options.scale = 1;
    options.size = ui::ProposedSize::of(QSizeF(about->size()));
    const QImage image = ui::renderImage(AboutWindow::AboutView(), options);
    EXPECT_EQ(image.pixelColor(4, 4), design::Calm::window().resolve(ui::ColorScheme::Light));
    EXPECT_EQ(AboutWindow::versionLine(), QStringLiteral("Version %1 (%2)").arg(QStringLiteral(TOVIK_VERSION), QStringLiteral(TOVIK_BUILD_NUMBER)));
    about->close();
}

TEST(MainMenuTest, AboutSaysWhenThePackageManagerUpdatesThisCopy)
{
    for (const bool packageManaged : {false, true}) {
        ui::ViewHost host([packageManaged] { return AboutWindow::AboutView(packageManaged); });
        host.resize(360, 240);
        host.renderNow();
        QString label = QStringLiteral("Tovik, ") + AboutWindow::versionLine();
        if (packageManaged)
            label += QStringLiteral(", ") + AboutWindow::packageLine();
        const ui::AccessibilityNode* text = ui::findAccessible(host.accessibilityTree(), label);
        ASSERT_TRUE(text) << packageManaged;
        EXPECT_TRUE(QRectF(0, 0, 360, 240).contains(text->frame)) << "whole inside the window";
    }
}

TEST(MainMenuTest, WithoutATrayTheMenuBarHoldsEveryStatusRow)
{
    test::FakeMenuTarget target;
    target.state.signedIn = true;
    target.state.developerMode = true;
    target.state.missingKeys = QStringLiteral("⚠︎ Add API key: OpenAI…");
    QWidget window;
    new QVBoxLayout(&window);
    QMenuBar* bar = MainMenu::install(window, target, true);
    QStringList tops;
    for (QAction* top : bar->actions())
        tops.append(top->text());
    EXPECT_EQ(tops.mid(0, 2), (QStringList{QStringLiteral("Tovik"), MainMenu::statusMenuTitle()}));

    // Each row of the status menu is in the bar once; its commands run from there.
    for (const MenuRow& row : StatusMenu::rows(target.state)) {
        if (row.isSeparator())
            continue;
        int found = 0;
        for (QAction* top : bar->actions())
            for (QAction* action : top->menu()->actions())
                found += action->text() == row.title;
        EXPECT_EQ(found, 1) << row.title.toStdString();
    }
    for (const char* title : {"Paste Last Dictation", "Permissions…", "Sign Out", "Open Log"})
        actionOf(*bar, QString::fromUtf8(title))->trigger();
    EXPECT_EQ(target.calls, (QStringList{QStringLiteral("pasteLast"), QStringLiteral("showPermissions"), QStringLiteral("signOut"),
                                         QStringLiteral("openLog")}));

    // Read afresh when it opens; no separator at either end or twice.
    target.state.signedIn = false;
    Q_EMIT bar->actions().at(1)->menu()->aboutToShow();
    EXPECT_TRUE(actionOf(*bar, QStringLiteral("Sign In…")));
    EXPECT_FALSE(actionOf(*bar, QStringLiteral("Sign Out")));
    const QList<MenuRow> rows = MainMenu::statusRows(target.state);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_FALSE(rows.first().isSeparator());
    EXPECT_FALSE(rows.last().isSeparator());
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_FALSE(rows[i].isSeparator() && rows[i - 1].isSeparator());

    // With a tray the bar is as before.
    QWidget plain;
    new QVBoxLayout(&plain);
    EXPECT_EQ(MainMenu::install(plain, target)->actions().size(), MainMenu::menus().size());
}

TEST(MainMenuTest, TheReadmeNamesTheDictationMenusRows)
{
    QFile file(QStringLiteral(TOVIK_README));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(file.readAll()).simplified();
    const qsizetype at = readme.indexOf(QStringLiteral("Without a tray"));
    ASSERT_GE(at, 0);
    const QString paragraph = readme.mid(at, readme.indexOf(QStringLiteral("window's icon"), at) - at);
    const qsizetype developer = paragraph.indexOf(QStringLiteral("in developer mode"));
    ASSERT_GE(developer, 0);

    StatusMenuState plain;
    plain.signedIn = true;
    StatusMenuState developerOn = plain;
    developerOn.developerMode = true;
    const auto titles = [](const StatusMenuState& state) {
        QStringList out;
        for (const MenuRow& row : MainMenu::statusRows(state))
            out.append(row.title);
        return out;
    };
    // Rows every user has, named before the developer rows; the developer rows named after.
    for (const QString& row : titles(plain)) {
        if (row == StatusMenu::triggerLine(plain.triggerKey) || row == QStringLiteral("Signed in"))
            continue;
        const qsizetype named = paragraph.indexOf(row);
        EXPECT_TRUE(named >= 0 && named < developer) << row.toStdString();
    }
    for (const QString& row : titles(developerOn)) {
        if (!titles(plain).contains(row)) {
            EXPECT_GT(paragraph.indexOf(row), developer) << row.toStdString();
        }
    }
}

} // namespace
} // namespace tovik
