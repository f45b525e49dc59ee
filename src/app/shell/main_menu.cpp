#include "app/shell/main_menu.h"

#include "app/shell/menu_target.h"
#include "app/shell/status_menu.h"
#include "core/brand/brand.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace tovik::MainMenu {

namespace {

MenuRow item(const QString& title, MenuCommand command, QKeySequence shortcut = {})
{
    return MenuRow::item(title, command, std::move(shortcut));
}

Menu applicationMenu()
{
    const QString name = Brand::name();
    // "Hide Others" and "Show All" act on other programs' windows, which one X11 client
    // cannot hide or show: they are left out. "Hide" minimizes our own windows.
    return {name,
            {
                item(QStringLiteral("About ") + name, MenuCommand::about),
                MenuRow::separator(),
                item(QStringLiteral("Settings…"), MenuCommand::showSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma)),
                MenuRow::separator(),
                item(QStringLiteral("Hide ") + name, MenuCommand::hide, QKeySequence(Qt::CTRL | Qt::Key_H)),
                MenuRow::separator(),
                item(QStringLiteral("Quit ") + name, MenuCommand::quit, QKeySequence(Qt::CTRL | Qt::Key_Q)),
            }};
}

Menu viewMenu()
{
    Menu menu{QStringLiteral("View"), {}};
    const QList<MainSection>& sections = MainSections::allCases();
    for (int i = 0; i < sections.size(); ++i) {
        // Ctrl+1 to Ctrl+8, in the sidebar's order.
        MenuRow row = item(MainSections::rawValue(sections[i]), MenuCommand::goToSection,
                           QKeySequence(QStringLiteral("Ctrl+") + QString::number(i + 1)));
        row.section = sections[i];
        menu.rows.append(row);
    }
    return menu;
}

} // namespace

QList<Menu> menus()
{
    return {
        applicationMenu(),
        {QStringLiteral("File"), {item(QStringLiteral("Close Window"), MenuCommand::closeWindow, QKeySequence(Qt::CTRL | Qt::Key_W))}},
        {QStringLiteral("Edit"),
         {
             item(QStringLiteral("Undo"), MenuCommand::undo, QKeySequence(Qt::CTRL | Qt::Key_Z)),
             item(QStringLiteral("Redo"), MenuCommand::redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)),
             MenuRow::separator(),
             item(QStringLiteral("Cut"), MenuCommand::cut, QKeySequence(Qt::CTRL | Qt::Key_X)),
             item(QStringLiteral("Copy"), MenuCommand::copy, QKeySequence(Qt::CTRL | Qt::Key_C)),
             item(QStringLiteral("Paste"), MenuCommand::paste, QKeySequence(Qt::CTRL | Qt::Key_V)),
             item(QStringLiteral("Select All"), MenuCommand::selectAll, QKeySequence(Qt::CTRL | Qt::Key_A)),
         }},
        viewMenu(),
        {QStringLiteral("Window"),
         {
             item(QStringLiteral("Minimize"), MenuCommand::minimize, QKeySequence(Qt::CTRL | Qt::Key_M)),
             item(QStringLiteral("Zoom"), MenuCommand::zoom),
             MenuRow::separator(),
             item(QStringLiteral("Bring All to Front"), MenuCommand::bringAllToFront),
         }},
        {QStringLiteral("Help"), {item(QStringLiteral("Send Feedback…"), MenuCommand::sendFeedbackFromMenu)}},
    };
}

QString statusMenuTitle()
{
    return QStringLiteral("Dictation");
}

QList<MenuRow> statusRows(const StatusMenuState& state)
{
    QStringList held;
    for (const Menu& menu : menus())
        for (const MenuRow& row : menu.rows)
            if (!row.isSeparator())
                held.append(row.title);
    QList<MenuRow> out;
    for (const MenuRow& row : StatusMenu::rows(state)) {
        if (row.isSeparator() ? out.isEmpty() || out.last().isSeparator() : held.contains(row.title))
            continue;
        out.append(row);
    }
    if (!out.isEmpty() && out.last().isSeparator())
        out.removeLast();
    return out;
}

QMenuBar* build(MenuTarget& target, bool withStatusRows, QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    const QList<Menu> all = menus();
    for (qsizetype i = 0; i < all.size(); ++i) {
        fillMenu(*bar->addMenu(all[i].title), all[i].rows, target);
        if (i != 0 || !withStatusRows)
            continue;
        // Filled now, so that it is whole before it first opens (a screen reader reads it
        // shut), and again each time it opens.
        QMenu* status = bar->addMenu(statusMenuTitle());
        const auto refill = [status, &target] {
            status->clear();
            fillMenu(*status, statusRows(target.statusMenuState()), target);
        };
        refill();
        QObject::connect(status, &QMenu::aboutToShow, status, refill);
    }
    return bar;
}

QMenuBar* install(QWidget& window, MenuTarget& target, bool withStatusRows)
{
    QMenuBar* bar = build(target, withStatusRows, &window);
    if (window.layout())
        window.layout()->setMenuBar(bar);
    return bar;
}

} // namespace tovik::MainMenu
