#pragma once

#include <QString>
#include <functional>

#include "ui/view/view.h"

namespace tovik::components {

// The controls of the photo-washed banner cards, in fixed colours: a filled button, a
// text button and a round close control, each with its own hover look.
ui::View StageButton(const QString& title, std::function<void()> action);
ui::View StageTextButton(const QString& title, std::function<void()> action);
ui::View StageClose(const QString& label, std::function<void()> action);

} // namespace tovik::components
