#pragma once

#include "ui/view/view.h"

#include <functional>

namespace tovik {

class PermissionsModel;

// The compact permissions panel: one row per permission with a live mark and a button that
// fixes a missing one, and a ready line with Continue when `onContinue` is given.
ui::View PermissionsView(PermissionsModel& model, std::function<void()> onContinue);

} // namespace tovik
