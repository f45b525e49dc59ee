#pragma once

#include "app/main_window/setup_tasks.h"
#include "ui/view/view.h"

#include <QString>

namespace tovik {

// The small still illustration at the top of a setup task's modal. `key` is the trigger
// key's name, shown by the first-dictation hero.
ui::View setupHero(SetupTaskKind kind, const QString& key);

} // namespace tovik
