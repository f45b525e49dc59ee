#include "app/shell/menu_row.h"

#include "app/shell/about_window.h"
#include "app/shell/menu_target.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace tovik {

namespace {

using TargetCall = void (MenuTarget::*)();

struct TargetCommand {
    MenuCommand command;
    TargetCall call;
};

// clang-format off
constexpr TargetCommand targetCommands[] = {
    {MenuCommand::showMain,             &MenuTarget::showMain},
    {MenuCommand::showSettings,         &MenuTarget::showSettings},
    {MenuCommand::showPermissions,      &MenuTarget::showPermissions},
    {MenuCommand::showHistory,          &MenuTarget::showHistory},
    {MenuCommand::showInvite,           &MenuTarget::showInvite},
    {MenuCommand::showSignIn,           &MenuTarget::showSignIn},
    {MenuCommand::showEvalCapture,      &MenuTarget::showEvalCapture},
    {MenuCommand::sendFeedbackFromMenu, &MenuTarget::sendFeedbackFromMenu},
    {MenuCommand::downloadUpdate,       &MenuTarget::downloadUpdate},
    {MenuCommand::restartToUpdate,      &MenuTarget::restartToUpdate},
    {MenuCommand::pasteLast,            &MenuTarget::pasteLast},
    {MenuCommand::openLog,              &MenuTarget::openLog},
    {MenuCommand::captureScreen,        &MenuTarget::captureScreen},
    {MenuCommand::signOut,              &MenuTarget::signOut},
    {MenuCommand::quit,                 &MenuTarget::quit},
};

// The edit commands go to the widget in focus (a text editor placed by the view kit),
// whose slot of that name does the work; a widget without one ignores them.
struct EditCommand {
    MenuCommand command;
    const char* slot;
};
constexpr EditCommand editCommands[] = {
    {MenuCommand::undo,      "undo"},
    {MenuCommand::redo,      "redo"},
    {MenuCommand::cut,       "cut"},
    {MenuCommand::copy,      "copy"},
    {MenuCommand::paste,     "paste"},
    {MenuCommand::selectAll, "selectAll"},
};
// clang-format on

// Our own ordinary windows (not the floating panels, popups or tool windows).
QList<QWidget*> ownWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowType() == Qt::Window && widget->isVisible())
            windows.append(widget);
    return windows;
}

void runWindowCommand(MenuCommand command)
{
    QWidget* active = QApplication::activeWindow();
    switch (command) {
    case MenuCommand::about:
        AboutWindow::show();
        break;
    case MenuCommand::hide:
        for (QWidget* window : ownWindows())
            window->showMinimized();
        break;
    case MenuCommand::closeWindow:
        if (active)
            active->close();
        break;
    case MenuCommand::minimize:
        if (active)
            active->showMinimized();
        break;
    case MenuCommand::zoom:
        if (active)
            active->isMaximized() ? active->showNormal() : active->showMaximized();
        break;
    case MenuCommand::bringAllToFront:
        for (QWidget* window : ownWindows())
            window->raise();
        if (active)
            active->activateWindow();
        break;
    default:
        break;
    }
}

} // namespace

void runMenuCommand(const MenuRow& row, MenuTarget& target)
{
    if (row.command == MenuCommand::goToSection) {
        if (row.section)
            target.goToSection(*row.section);
        return;
    }
    for (const TargetCommand& entry : targetCommands) {
        if (entry.command == row.command) {
            (target.*entry.call)();
            return;
        }
    }
    for (const EditCommand& entry : editCommands) {
        if (entry.command == row.command) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus->metaObject()->indexOfMethod(QByteArray(entry.slot) + "()") >= 0)
                QMetaObject::invokeMethod(focus, entry.slot);
            return;
        }
    }
    runWindowCommand(row.command);
}

void fillMenu(QMenu& menu, const QList<MenuRow>& rows, MenuTarget& target)
{
    for (const MenuRow& row : rows) {
        if (row.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(row.title);
        action->setShortcut(row.shortcut);
        action->setEnabled(row.enabled);
        if (row.command != MenuCommand::none)
            QObject::connect(action, &QAction::triggered, &menu, [row, &target] { runMenuCommand(row, target); });
    }
}

} // namespace tovik
