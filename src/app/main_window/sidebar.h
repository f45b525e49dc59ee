#pragma once

#include "app/components/sidebar_item.h"
#include "app/design/svg_icon.h"
#include "app/main_window/main_section.h"
#include "app/main_window/setup_tasks.h"
#include "ui/view/view.h"

#include <QString>
#include <functional>
#include <optional>

namespace tovik {

class Account;
class MainModel;
class Updater;

struct SidebarActions {
    std::function<void()> onInvite;
    std::function<void()> onSignIn;
};

// The fixed column at the window's left edge: logo, the sections in their groups, the
// setup checklist, notices, and invite, feedback and settings at the bottom.
// The update notice follows `updater`'s state. A render scenario may start it with a setup
// task's modal open, and hears of every change of the open one.
ui::View SidebarView(MainModel& model, Account& account, const SidebarActions& actions, Updater& updater);

// The logo mark: an arch over a dot, fitted to its frame.
ui::View CalmMark(const ui::Color& arch, const ui::Color& dot);
ui::View SidebarLogo();
ui::View SidebarNotice(const QString& title, const QString& detail, const QString& button, bool live,
                       std::function<void()> action);

const design::SVGIcon& sectionIcon(MainSection section);

} // namespace tovik
