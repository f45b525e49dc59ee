#pragma once

#include "app/main_window/setup_tasks.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

#include <optional>

namespace tovik {

class MainModel;

// The sidebar's card of setup tasks: progress, one row per task not dismissed, and the
// close button that hides it for good. A click on an open task sets `open` (the host then
// presents its modal), except the permissions task, which starts the model's onPermissions.
// Draws nothing once hidden or once every task was dismissed.
ui::View SetupChecklistCard(MainModel& model, ui::Binding<std::optional<SetupTaskKind>> open);

// The modal that explains one task and offers to try it.
ui::View SetupTaskModal(SetupTaskKind kind, MainModel& model);

// What a click on a row does (also what the self-test calls).
void startSetupTask(const SetupTask& task, MainModel& model, const ui::Binding<std::optional<SetupTaskKind>>& open);

} // namespace tovik
