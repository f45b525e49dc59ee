#pragma once

#include "app/main_window/main_section.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>

class QMenu;

namespace tovik {

class MenuTarget;

// Every command a menu item of the status menu or the main menu can run.
enum class MenuCommand {
    none,
    // The owner's (MenuTarget).
    showMain,
    goToSection,
    showSettings,
    showPermissions,
    showHistory,
    showInvite,
    showSignIn,
    showEvalCapture,
    sendFeedbackFromMenu,
    downloadUpdate,
    restartToUpdate,
    pasteLast,
    openLog,
    captureScreen,
    signOut,
    quit,
    // Standard commands, carried out on the window or the widget in focus.
    about,
    hide,
    closeWindow,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    minimize,
    zoom,
    bringAllToFront,
};

// One row of a menu, built as data so that tests read a menu without showing it.
struct MenuRow {
    enum class Kind { item, separator };
    Kind kind = Kind::item;
    QString title;
    QKeySequence shortcut; // shown beside the title
    bool enabled = true;
    MenuCommand command = MenuCommand::none;
    std::optional<MainSection> section; // goToSection only

    static MenuRow separator() { return {Kind::separator, {}, {}, false, MenuCommand::none, std::nullopt}; }
    static MenuRow label(const QString& title) { return {Kind::item, title, {}, false, MenuCommand::none, std::nullopt}; }
    static MenuRow item(const QString& title, MenuCommand command, QKeySequence shortcut = {})
    {
        return {Kind::item, title, std::move(shortcut), true, command, std::nullopt};
    }

    bool isSeparator() const { return kind == Kind::separator; }
    bool operator==(const MenuRow&) const = default;
};

// Runs a row's command: the owner's commands on the target, the standard ones on the
// active window or the widget in focus.
void runMenuCommand(const MenuRow& row, MenuTarget& target);

// Adds the rows to the menu as actions that run their commands on the target.
void fillMenu(QMenu& menu, const QList<MenuRow>& rows, MenuTarget& target);

} // namespace tovik
