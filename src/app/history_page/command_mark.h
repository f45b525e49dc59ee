#pragma once

#include "ui/view/view.h"

namespace tovik {

// The small spark that stands for Command Mode on a row and in a command's detail.
ui::View CommandMark(double size);

} // namespace tovik
