#pragma once

#include "app/shell/menu_row.h"
#include "app/shell/menu_target.h"

#include <QList>
#include <QString>

class QMenuBar;
class QWidget;

namespace tovik {

class MenuTarget;

// The menu bar of the program's windows: the application, file, edit, view, window and help
// menus. Built the same every time; it never changes while the program runs.
namespace MainMenu {

struct Menu {
    QString title;
    QList<MenuRow> rows;
    bool operator==(const Menu&) const = default;
};

// The menus, left to right.
QList<Menu> menus();

// On a desktop without a tray, the status menu's rows live in the menu bar, in a menu of
// this title after the application's: every row but those the other menus already hold.
QString statusMenuTitle();
QList<MenuRow> statusRows(const StatusMenuState& state);

// A menu bar of those menus whose commands run on the target (which outlives it); with
// statusRows, also the status menu's rows, read afresh each time that menu opens.
QMenuBar* build(MenuTarget& target, bool withStatusRows = false, QWidget* parent = nullptr);
// Builds the menu bar and puts it at the top of the window (above its laid-out content).
// X11 has no global menu bar: each window that wants one carries its own.
QMenuBar* install(QWidget& window, MenuTarget& target, bool withStatusRows = false);

} // namespace MainMenu

} // namespace tovik
