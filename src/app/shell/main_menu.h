#pragma once

#include "app/shell/menu_row.h"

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

// A menu bar of those menus whose commands run on the target (which outlives it).
QMenuBar* build(MenuTarget& target, QWidget* parent = nullptr);
// Builds the menu bar and puts it at the top of the window (above its laid-out content).
// X11 has no global menu bar: each window that wants one carries its own.
QMenuBar* install(QWidget& window, MenuTarget& target);

} // namespace MainMenu

} // namespace tovik
